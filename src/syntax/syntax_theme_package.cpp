// Syntax theme packages and the process-wide package list.
#include "syntax/syntax_theme_package.h"

#include <wx/filename.h>
#include <wx/menu.h>

#include <algorithm>

#include "config/app_paths.h"
#include "config/config.h"
#include "config/history_list.h"

// Turns a package file into lists of syntaxes and style sheets, and writes those lists back. Load
// builds everything from the package document, and Clear drops document and lists together, so a
// non-null m_config means that both lists exist. The queries answer with null, 0 or -1 before a
// Load, while the option, resolve and history-reading calls load the package on demand. Syntaxes
// and style sheets belong to the lists, so pointers to them end with the next successful Load or
// with Clear. The package list and the current package are static and shared by the whole process.
std::vector<std::unique_ptr<Vx_SyntaxThemePackage>> Vx_SyntaxThemePackage::s_packages;
int Vx_SyntaxThemePackage::s_currentPackageIndex = -1;
Vx_SyntaxThemePackage* Vx_SyntaxThemePackage::s_currentPackage = nullptr;

namespace {

const char* const kPackageRoot = "SyntaxThemePackage";

// An empty path stays empty, because normalizing it would turn it into the base folder and a
// package without a file could no longer be recognized. With base /app, themes/a.xml becomes
// /app/themes/a.xml.
wxString MakeAbsolute(const wxString& path, const wxString& base) {
    if (path.empty()) return path;
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, base);
    return name.GetFullPath();
}

wxString MakeRelative(const wxString& path, const wxString& base) {
    wxFileName name(path);
    // This fails when the two paths are on different volumes, and the path is then kept as it was
    // given.
    if (name.MakeRelativeTo(base)) return name.GetFullPath();
    return path;
}

}  // namespace

Vx_SyntaxThemePackage::Vx_SyntaxThemePackage(const wxString& path, const wxString& name)
    : m_path(MakeAbsolute(path, GetAppDir())), m_name(name) {}

Vx_SyntaxThemePackage::~Vx_SyntaxThemePackage() = default;

bool Vx_SyntaxThemePackage::Load(bool openOnly) {
    const wxString path = MakeAbsolute(m_path, GetAppDir());
    std::unique_ptr<Vx_Config> config = Vx_Config::OpenExisting(path, kPackageRoot, 1);
    if (!config) config = Vx_Config::OpenExisting(path, kPackageRoot, 1);
    const bool read = config != nullptr;
    if (!read) {
        if (openOnly) return false;
        // An empty package; a wrong root or version is reported, and the
        // file is kept as a backup before the first save replaces it.
        config = path.empty() ? std::make_unique<Vx_Config>(kPackageRoot)
                              : Vx_Config::Create(path, kPackageRoot, 1);
    }
    // The old contents go only now that a new document is at hand, so the early return for
    // openOnly leaves a loaded package intact.
    Clear();
    m_path = path;
    m_config = std::move(config);
    m_fileWasRead = read;
    Vx_Config& document = *m_config;
    // A package file without a name keeps the name the settings gave it.
    const wxString packageName = Vx_ConfigPath(document, "/")->ReadString("name", wxString());
    if (!packageName.empty()) m_name = packageName;
    // File names inside the package are relative to the package file's own folder, not to the
    // application folder. Save makes them relative to the same folder.
    const wxString folder = wxFileName(m_path).GetPath();

    m_syntaxes = std::make_unique<Vx_SyntaxDefList>();
    m_styles = std::make_unique<Vx_SyntaxStyleList>();
    if (document.HasPath("/SyntaxManager")) {
        Vx_ConfigPath manager(document, "/SyntaxManager");
        Vx_ConfigIterator it;
        while (document.NextChild("Syntax", it)) {
            Vx_ConfigPath entry(document, it);
            const wxString name = document.ReadString("name", wxString());
            wxString description = document.ReadString("desc", wxString());
            if (description.empty()) description = name;
            auto syntax = std::make_unique<Vx_SyntaxDef>(
                MakeAbsolute(document.ReadString("filename", wxString()), folder), name, description,
                document.ReadString("filemask", wxString()));
            // The flag is handed over only here, so SetReadOnly has to be called before Load to
            // reach the syntaxes.
            syntax->SetReadOnly(m_readOnly);
            m_syntaxes->Add(std::move(syntax));
        }
    }
    if (document.HasPath("/StylesManager")) {
        Vx_ConfigPath manager(document, "/StylesManager");
        Vx_ConfigIterator it;
        while (document.NextChild("Style", it)) {
            Vx_ConfigPath entry(document, it);
            m_styles->Add(std::make_unique<Vx_SyntaxStyle>(
                MakeAbsolute(document.ReadString("filename", wxString()), folder),
                document.ReadString("stylename", wxString())));
        }
    }

    wxString syntaxName, styleName;
    if (document.HasPath("/Options/Global/Default")) {
        Vx_ConfigPath defaults(document, "/Options/Global/Default");
        syntaxName = document.ReadString("lexname", wxString());
        styleName = document.ReadString("stylename", wxString());
    }
    m_defaultSyntaxIndex = m_syntaxes->FindByName(syntaxName);
    // Without a matching entry the index stays -1, but the pointer still leads to an empty
    // definition. After a Load the default syntax is therefore never null, although GetSyntax(-1)
    // is.
    if (m_defaultSyntaxIndex == -1) {
        m_placeholderSyntax = std::make_unique<Vx_SyntaxDef>(wxString(), wxString(), wxString(), wxString());
        m_defaultSyntax = m_placeholderSyntax.get();
    } else {
        m_defaultSyntax = m_syntaxes->At(m_defaultSyntaxIndex);
    }
    m_defaultStyleIndex = m_styles->FindByName(styleName);
    if (m_defaultStyleIndex == -1) {
        m_placeholderStyle = std::make_unique<Vx_SyntaxStyle>(wxString(), wxString());
        m_defaultStyle = m_placeholderStyle.get();
    } else {
        m_defaultStyle = m_styles->At(m_defaultStyleIndex);
    }
    // Taken from ToXml rather than from the file's raw text, so Save compares two texts written by
    // the same routine and mere formatting differences in the file don't count as a change.
    m_loadedXml = document.ToXml();
    return true;
}

bool Vx_SyntaxThemePackage::Save() {
    if (!m_config) return false;
    // Tested before the document is touched, so a read-only package reports success without
    // rebuilding its lists.
    if (m_readOnly) return true;
    Vx_Config& document = *m_config;
    const wxString folder = wxFileName(m_path).GetPath();
    {
        Vx_ConfigPath manager(document, "/SyntaxManager");
        // The entries are rebuilt from the list, so their order in the file is the list order, on
        // which the syntax indexes depend.
        document.RemoveChildren("Syntax");
        Vx_ConfigIterator it;
        for (int i = 0; i < m_syntaxes->GetCount(); ++i) {
            const Vx_SyntaxDef* syntax = m_syntaxes->At(i);
            document.AppendChild("Syntax", it);
            // The scope ends with each pass and puts the cursor back on the manager element, where
            // the next entry has to be appended.
            Vx_ConfigPath entry(document, it);
            document.WriteString("filename", MakeRelative(syntax->GetPath(), folder));
            document.WriteString("name", syntax->GetName());
            // A description equal to the name is stored as empty; Load fills it in from the name
            // again.
            document.WriteString("desc", syntax->GetDescription() == syntax->GetName()
                                             ? wxString()
                                             : syntax->GetDescription());
            document.WriteString("filemask", syntax->GetFileMask());
        }
    }
    {
        Vx_ConfigPath manager(document, "/StylesManager");
        document.RemoveChildren("Style");
        Vx_ConfigIterator it;
        for (int i = 0; i < m_styles->GetCount(); ++i) {
            const Vx_SyntaxStyle* style = m_styles->At(i);
            document.AppendChild("Style", it);
            Vx_ConfigPath entry(document, it);
            document.WriteString("filename", MakeRelative(style->GetPath(), folder));
            document.WriteString("stylename", style->GetName());
        }
    }
    // A package without a path has its document brought up to date but can't be written, which
    // counts as failure.
    if (m_path.empty()) return false;
    const std::string xml = document.ToXml();
    // Equal text is enough to skip writing only if the file exists as read or saved; a new package
    // is written even when nothing in it changed.
    if (m_fileWasRead && xml == m_loadedXml) return true;
    if (!document.SaveAs(m_path)) return false;
    // Updated only after a successful write, so a failed save is tried again next time.
    m_loadedXml = xml;
    m_fileWasRead = true;
    return true;
}

// Path, name and the read-only flag survive, so the package can be loaded again afterwards. The
// default pointers own nothing and are reset because their targets are destroyed here.
void Vx_SyntaxThemePackage::Clear() {
    m_syntaxes.reset();
    m_styles.reset();
    m_config.reset();
    m_placeholderSyntax.reset();
    m_placeholderStyle.reset();
    m_defaultSyntax = nullptr;
    m_defaultStyle = nullptr;
    m_defaultSyntaxIndex = -1;
    m_defaultStyleIndex = -1;
    m_loadedXml.clear();
    m_fileWasRead = false;
}

Vx_SyntaxDef* Vx_SyntaxThemePackage::GetSyntax(int index) const {
    return m_syntaxes ? m_syntaxes->At(index) : nullptr;
}

Vx_SyntaxStyle* Vx_SyntaxThemePackage::GetStyle(int index) const {
    return m_styles ? m_styles->At(index) : nullptr;
}

int Vx_SyntaxThemePackage::GetSyntaxCount() const { return m_syntaxes ? m_syntaxes->GetCount() : 0; }

int Vx_SyntaxThemePackage::GetStyleCount() const { return m_styles ? m_styles->GetCount() : 0; }

int Vx_SyntaxThemePackage::FindSyntaxByName(const wxString& name) const {
    return m_syntaxes ? m_syntaxes->FindByName(name) : -1;
}

int Vx_SyntaxThemePackage::FindStyleByName(const wxString& name) const {
    return m_styles ? m_styles->FindByName(name) : -1;
}

wxString Vx_SyntaxThemePackage::GetDefaultStyleName() const {
    return m_defaultStyle ? m_defaultStyle->GetName() : wxString();
}

// An empty set name leaves the choice to the syntax. The returned node lies in a document that the
// caller changes directly, so CommitSyntaxOptions has to follow any write.
Vx_ConfigNode Vx_SyntaxThemePackage::GetSyntaxOptions(Vx_SyntaxDef& syntax) {
    if (!IsLoaded()) Load(false);
    wxString optionSet;
    if (m_config->HasPath("/Options"))
        optionSet = Vx_ConfigPath(*m_config, "/Options")->ReadString("theme", wxString());
    return syntax.GetOptionsNode(optionSet);
}

// Only the syntax is told of the change; the package finds changes to its own document by
// comparing text in Save.
bool Vx_SyntaxThemePackage::CommitSyntaxOptions(const Vx_Config* document, Vx_SyntaxDef& syntax) {
    return syntax.Commit(document);
}

void Vx_SyntaxThemePackage::ResolveSyntax(int& syntaxIndex, int& styleIndex, bool persist) {
    if (!IsLoaded()) Load(false);
    Vx_SyntaxDef* syntax = GetSyntax(syntaxIndex);
    // With three syntaxes and default 1, an index of 7 becomes 1. If there is no default either,
    // the index becomes -1 and the style sheet is chosen for the empty placeholder.
    if (!syntax) {
        syntax = m_defaultSyntax;
        syntaxIndex = m_defaultSyntaxIndex;
    }
    if (syntax) syntax->SelectStyleSheet(*this, styleIndex, persist);
}

int Vx_SyntaxThemePackage::FindSyntaxForFile(const wxString& fileName) const {
    const int found = m_syntaxes ? m_syntaxes->FindByFile(fileName) : -1;
    // This can still be -1, when no mask matches and the package has no valid default.
    return found == -1 ? m_defaultSyntaxIndex : found;
}

int Vx_SyntaxThemePackage::ListSyntaxesForFile(std::vector<std::pair<wxString, wxString>>& pairs,
                                               const wxString& fileName, bool skipEmptyMasks) const {
    if (!m_syntaxes) {
        pairs.clear();
        return 0;
    }
    return m_syntaxes->ListForFile(pairs, fileName, skipEmptyMasks);
}

void Vx_SyntaxThemePackage::FillSyntaxMenu(int baseId, wxMenu* menu, bool styleSheets) const {
    // Ids run from baseId to baseId + count - 1, so the caller needs kSyntaxMenuCapacity free ids
    // from baseId on.
    const int count = std::min(styleSheets ? GetStyleCount() : GetSyntaxCount(), kSyntaxMenuCapacity);
    for (int i = 0; i < count; ++i) {
        const wxString label = styleSheets ? GetStyle(i)->GetName() : GetSyntax(i)->GetDescription();
        // An ampersand in a name is shown, not taken as a mnemonic.
        wxString text = label;
        text.Replace("&", "&&");
        menu->AppendRadioItem(baseId + i, text, wxString());
    }
}

void Vx_SyntaxThemePackage::LoadSyntaxHistory(HistoryList& history) {
    if (!IsLoaded()) Load(false);
    if (!m_config->HasPath("/Options/SyntaxMenuHistory")) return;
    Vx_Config& document = *m_config;
    Vx_ConfigPath historyPath(document, "/Options/SyntaxMenuHistory");
    // Entries were written oldest first, so adding them in order puts the
    // newest at the top.
    Vx_ConfigIterator it;
    while (history.GetCount() < history.GetMaximum() && document.NextChild("File", it)) {
        Vx_ConfigPath entry(document, it);
        wxString text;
        document.ReadText(wxString(), text);
        int index = document.ReadInt("ID", -1);
        const Vx_SyntaxDef* syntax = GetSyntax(index);
        // The stored name outranks the stored index, since the list may have been reordered. If ID
        // 3 was saved with the name Lua but entry 3 is now another syntax, Lua is looked up by
        // name; if it is gone, the entry is skipped. Without a text the index alone decides.
        if (!text.empty() && (!syntax || syntax->GetName() != text)) index = FindSyntaxByName(text);
        syntax = GetSyntax(index);
        if (syntax) history.AddEntry(syntax->GetDescription(), index);
    }
}

// Changes only the document in memory, so Save has to follow for the history to reach the file.
void Vx_SyntaxThemePackage::SaveSyntaxHistory(const HistoryList& history) {
    if (!m_config) return;
    Vx_Config& document = *m_config;
    Vx_ConfigPath historyPath(document, "/Options/SyntaxMenuHistory");
    document.RemoveChildren("File");
    Vx_ConfigIterator it;
    // Counts down to write the oldest entry first. The test comes before the decrement, so three
    // entries give 2, 1, 0 and an empty history gives no pass, without the unsigned index wrapping
    // inside the loop.
    for (size_t i = history.GetCount(); i-- > 0;) {
        const Vx_SyntaxDef* syntax = GetSyntax(history.GetKey(i));
        // Keys that no longer stand for a syntax are left out.
        if (!syntax) continue;
        document.AppendTextChild("File", syntax->GetName(), it, false);
        Vx_ConfigPath entry(document, it);
        document.WriteInt("ID", history.GetKey(i));
    }
}
