// The settings document.
#include "config/config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "config/color.h"
#include "config/safe_file_writer.h"
#include "config/xml_guard.h"

// Reads, edits and writes settings held as a TinyXML tree, with a cursor element that value access
// is relative to. Loading reads the whole file, checks its nesting and only then parses it; saving
// prints the tree to text and hands that to SafeFileWriter. Path calls share Resolve, which walks
// from the cursor or the root. The tree owns its nodes, while the root, the cursor, iterators and
// Vx_ConfigPath hold plain pointers, so none of them may be used after its element has been
// removed.
Vx_Config* g_config = nullptr;
const wxString g_appName = "Vexmir";

namespace {

std::string ToUtf8(const wxString& text) {
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

// Settings come from files people edit by hand: text that is not valid UTF-8
// is read as Latin-1 rather than dropped.
wxString FromUtf8(const char* text) {
    if (!text || !*text) return wxString();
    // FromUTF8 gives an empty string for invalid input. The text is known not to be empty here, so
    // an empty result can only mean that the conversion failed.
    wxString converted = wxString::FromUTF8(text);
    if (converted.empty()) converted = wxString(text, wxConvISO8859_1);
    return converted;
}

// The leading decimal number of a text, as the C library reads it.
bool LeadingInt(const char* text, long& value) {
    // Attribute returns null for a missing attribute; treating that as "no number" lets the
    // readers pass its result straight in and fall back to their default.
    if (!text) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so a stale ERANGE would
    // otherwise make a good number look too large.
    errno = 0;
    long parsed = std::strtol(text, &end, 10);
    if (end == text) return false;
    // Values beyond 32 bits are held at the nearest limit, so the callers' casts to int keep the
    // value: "9999999999" gives 2147483647. Trailing text is ignored, so "12px" gives 12.
    if (errno == ERANGE || parsed > INT32_MAX || parsed < INT32_MIN)
        parsed = parsed < 0 ? INT32_MIN : INT32_MAX;
    value = parsed;
    return true;
}

// The largest settings document we read; anything bigger is not ours.
constexpr long kMaxDocumentBytes = 64L << 20;

// Opens a settings file for reading. Only a regular file is a settings
// document: a FIFO would block the start and a device such as /dev/zero never
// ends, so anything else is not opened at all, and the open itself cannot
// block. -1 when the file is missing, unreadable or not a regular file.
int OpenRegularFile(const wxString& fileName) {
    const wxCharBuffer name = fileName.fn_str();
    struct stat st;
    if (::stat(name, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    // The name may have been given to something else in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor and has to close it.
    return fd;
}

// Reads the file into bytes; false when it cannot be read, is not a regular
// file or holds more than a settings document may.
bool ReadWholeFile(const wxString& fileName, std::string& bytes) {
    int fd = OpenRegularFile(fileName);
    if (fd < 0) return false;
    bytes.clear();
    char block[65536];
    bool ok = true;
    while (true) {
        ssize_t got = ::read(fd, block, sizeof block);
        // A signal may interrupt the read before any byte arrives; that is neither the end of the
        // file nor an error, so the read is repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        bytes.append(block, static_cast<size_t>(got));
        // The limit is checked against what was really read, not against a size asked for
        // beforehand, so a file that grows meanwhile is still stopped at most one block past it.
        if (static_cast<long>(bytes.size()) > kMaxDocumentBytes) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

// True when the regular file holds at least one byte.
bool FileHasContent(const wxString& fileName) {
    // Load uses the answer to decide on a backup: a missing or empty file has nothing worth
    // keeping.
    int fd = OpenRegularFile(fileName);
    if (fd < 0) return false;
    char byte;
    ssize_t got;
    do {
        got = ::read(fd, &byte, 1);
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    return got == 1;
}

// Copies a regular file block by block (it may be larger than any settings
// document) through the safe writer. True also when there is nothing to copy.
bool CopyToBackup(const wxString& fileName, const wxString& backupName) {
    int fd = OpenRegularFile(fileName);
    if (fd < 0) return true;
    SafeFileWriter writer(backupName);
    bool ok = writer.Open();
    char block[65536];
    while (ok) {
        ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        ok = writer.Write(block, static_cast<size_t>(got));
    }
    ::close(fd);
    // Commit is reached only when each read and write succeeded, so a partial copy is not
    // committed as the backup.
    return ok && writer.Commit();
}

}  // namespace

void SetUpXmlReading() { TiXmlBase::SetCondenseWhiteSpace(false); }

// Leaves m_root and m_current null. Whoever uses this constructor must call BuildFresh or set both
// pointers before the document is navigated or read.
Vx_Config::Vx_Config() : m_document(std::make_unique<TiXmlDocument>()) {}

Vx_Config::Vx_Config(const wxString& rootName) : Vx_Config() { BuildFresh(rootName); }

// Defined here because the header only forward-declares TiXmlDocument, and unique_ptr needs the
// complete type to delete it.
Vx_Config::~Vx_Config() = default;

void Vx_Config::BuildFresh(const wxString& rootName) {
    // Clear deletes the whole old tree, which leaves m_root and m_current dangling until they are
    // set again below.
    m_document->Clear();
    m_document->ClearError();
    // LinkEndChild takes ownership of the node it is given, so the declaration and the root are
    // not deleted here.
    m_document->LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    auto* root = new TiXmlElement(ToUtf8(rootName).c_str());
    root->SetAttribute("version", "1");
    m_document->LinkEndChild(root);
    m_root = m_current = root;
    m_hadByteOrderMark = false;
}

bool Vx_Config::Load(std::unique_ptr<Vx_Config>& document, const wxString& fileName, const wxString& rootName,
                     int version) {
    // The document is replaced before anything can fail, so the caller receives an object on each
    // return path, also when the result is false.
    document.reset(new Vx_Config());
    Vx_Config& config = *document;
    config.m_fileName = fileName;
    config.m_document->SetValue(ToUtf8(fileName).c_str());

    std::string bytes;
    bool parsed = false;
    // The order matters: the nesting check has to pass before the parser sees the bytes, and an
    // unreadable file skips both.
    if (!fileName.empty() && ReadWholeFile(fileName, bytes) && IsXmlNestingSane(bytes)) {
        config.m_hadByteOrderMark = bytes.size() >= 3 && std::memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0;
        config.m_document->Parse(bytes.c_str(), nullptr, TIXML_ENCODING_UTF8);
        parsed = !config.m_document->Error() && config.m_document->RootElement();
    }
    bool fileWasThere = !fileName.empty() && FileHasContent(fileName);
    if (!parsed) {
        config.BuildFresh(rootName);
        // A file with content that did not parse may still matter to its owner, so it is marked
        // for a copy at the first save. A missing or empty file sets no mark.
        config.m_backupBeforeSave = fileWasThere;
        config.m_document->ClearError();
        return false;
    }

    // BuildFresh resets the byte order mark flag. It is remembered here so that a fresh document
    // which replaces a readable file keeps that file's mark.
    bool hadMark = config.m_hadByteOrderMark;
    TiXmlElement* root = config.m_document->FirstChildElement(ToUtf8(rootName).c_str());
    if (!root) {
        wxLogError(_("load config file error"));
        config.BuildFresh(rootName);
        config.m_hadByteOrderMark = hadMark;
        config.m_backupBeforeSave = true;
        return false;
    }
    long fileVersion = 0;
    // A negative version switches the check off. Otherwise a missing or non-numeric attribute
    // counts as a mismatch, and only the leading number is compared, so "2.1" satisfies version 2.
    if (version >= 0 && (!LeadingInt(root->Attribute("version"), fileVersion) || fileVersion != version)) {
        wxLogError(_("an unknown config file version."));
        config.BuildFresh(rootName);
        config.m_hadByteOrderMark = hadMark;
        config.m_backupBeforeSave = true;
        return false;
    }
    config.m_root = config.m_current = root;
    config.m_document->ClearError();
    return true;
}

std::unique_ptr<Vx_Config> Vx_Config::Create(const wxString& fileName, const wxString& rootName,
                                             int version) {
    std::unique_ptr<Vx_Config> document;
    // The result of Load is dropped on purpose: the caller gets a document either way, but cannot
    // tell from this call whether it was read or built fresh.
    Load(document, fileName, rootName, version);
    return document;
}

// Applies the same checks as Load but never builds a replacement: each failure returns null, and
// the partly filled object goes with its unique_ptr.
std::unique_ptr<Vx_Config> Vx_Config::OpenExisting(const wxString& fileName, const wxString& rootName,
                                                   int version) {
    if (fileName.empty()) return nullptr;
    std::string bytes;
    if (!ReadWholeFile(fileName, bytes) || !IsXmlNestingSane(bytes)) return nullptr;
    std::unique_ptr<Vx_Config> config(new Vx_Config());
    config->m_fileName = fileName;
    config->m_document->Parse(bytes.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (config->m_document->Error()) return nullptr;
    TiXmlElement* root = config->m_document->FirstChildElement(ToUtf8(rootName).c_str());
    long fileVersion = 0;
    if (!root) return nullptr;
    if (version >= 0 && (!LeadingInt(root->Attribute("version"), fileVersion) || fileVersion != version))
        return nullptr;
    config->m_hadByteOrderMark = bytes.size() >= 3 && std::memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0;
    config->m_root = config->m_current = root;
    return config;
}

std::string Vx_Config::ToXml() const {
    TiXmlPrinter printer;
    m_document->Accept(&printer);
    std::string text;
    // The printer emits only the tree, so a mark found at loading has to be put back in front by
    // hand.
    if (m_hadByteOrderMark) text = "\xEF\xBB\xBF";
    text += printer.CStr();
    return text;
}

bool Vx_Config::SaveAs(const wxString& fileName) {
    if (fileName.empty()) return false;
    // Only a save over the original file needs the backup. Saving under another name leaves the
    // flag set, so a later save to m_fileName still makes the copy. If the copy fails, the save
    // stops and the original stays in place.
    if (m_backupBeforeSave && fileName == m_fileName) {
        // Keep the file we could not use before replacing it.
        if (!CopyToBackup(fileName, fileName + ".bak")) return false;
        // Cleared as soon as the copy exists, so a retry after a failed write does not copy again.
        m_backupBeforeSave = false;
    }
    wxString message;
    if (!SafeFileWriter::WriteFile(fileName, ToXml(), &message)) {
        wxLogDebug("%s", message);
        return false;
    }
    return true;
}

// A document made in memory has no file name, and SaveAs returns false for it.
bool Vx_Config::Save() { return SaveAs(m_fileName); }

int Vx_Config::GetVersion() const {
    long version = 0;
    // -1 stands for a root whose version is missing or does not start with a number.
    if (!LeadingInt(m_root->Attribute("version"), version)) return -1;
    return static_cast<int>(version);
}

int Vx_Config::SetVersion(int version) {
    int previous = GetVersion();
    m_root->SetAttribute("version", version ? "1" : "0");
    return previous;
}

// Walks the path one segment at a time and returns the last element reached, even on failure;
// callers must look at resolved to know whether that is the target. With create set, missing
// elements are added on the way, so only a ".." above the root can fail.
TiXmlElement* Vx_Config::Resolve(TiXmlElement* start, const wxString& path, bool create,
                                 bool* resolved) const {
    std::string rest = ToUtf8(path);
    TiXmlElement* element = start;
    // A leading slash makes the path absolute: "/A/B" starts at the root whatever start is, and
    // "A/B" starts at start. The root's own name is not part of a path.
    if (!rest.empty() && rest[0] == '/') {
        element = m_root;
        rest.erase(0, 1);
    }
    size_t position = 0;
    while (position < rest.size()) {
        size_t slash = rest.find('/', position);
        if (slash == std::string::npos) slash = rest.size();
        std::string segment = rest.substr(position, slash - position);
        position = slash + 1;
        // Empty segments are skipped, so "A//B/" leads to the same element as "A/B", and an empty
        // path resolves to start itself.
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            // The root's parent is the document node, not an element, so the walk must not climb
            // past the root.
            TiXmlNode* parent = element == m_root ? nullptr : element->Parent();
            if (!parent || !parent->ToElement()) {
                *resolved = false;
                return element;
            }
            element = parent->ToElement();
            continue;
        }
        TiXmlElement* child = element->FirstChildElement(segment.c_str());
        if (!child) {
            if (!create) {
                *resolved = false;
                return element;
            }
            child = element->LinkEndChild(new TiXmlElement(segment.c_str()))->ToElement();
        }
        element = child;
    }
    *resolved = true;
    return element;
}

// m_previous is taken in the initialiser list, before SetPath moves the cursor; the destructor
// depends on that order. Nested objects unwind in reverse, each restoring the cursor that it
// found.
Vx_ConfigPath::Vx_ConfigPath(Vx_Config& config, const wxString& path)
    : m_config(config), m_previous(config.m_current) {
    config.SetPath(path);
}

Vx_ConfigPath::Vx_ConfigPath(Vx_Config& config, const Vx_ConfigIterator& element)
    : m_config(config), m_previous(config.m_current) {
    // An empty iterator or one from another document leaves the cursor where it was.
    config.SetCurrent(element, false);
}

Vx_ConfigPath::~Vx_ConfigPath() { m_config.m_current = m_previous ? m_previous : m_config.m_root; }

Vx_Config& Vx_Config::SetPath(const wxString& path) {
    bool resolved = false;
    // When a ".." would climb above the root, the cursor stops at the last element reached, and
    // elements created before that point remain.
    m_current = Resolve(m_current, path, true, &resolved);
    return *this;
}

bool Vx_Config::HasPath(const wxString& path) const {
    bool resolved = false;
    Resolve(m_current, path, false, &resolved);
    return resolved;
}

bool Vx_Config::GoTo(const wxString& path) {
    bool resolved = false;
    TiXmlElement* element = Resolve(m_current, path, false, &resolved);
    // Unlike SetPath, a path that does not resolve neither creates elements nor moves the cursor.
    if (resolved) m_current = element;
    return resolved;
}

// Collects names from the cursor up to the root, then joins them in reverse: B, A becomes "/A/B".
// Siblings of the same name share one path, so going back by path finds the first of them;
// CurrentElement keeps the exact one.
wxString Vx_Config::GetPath() const {
    std::vector<const char*> names;
    for (TiXmlElement* element = m_current; element && element != m_root;) {
        names.push_back(element->Value());
        TiXmlNode* parent = element->Parent();
        element = parent ? parent->ToElement() : nullptr;
    }
    if (names.empty()) return "/";
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += std::string("/") + *it;
    return FromUtf8(path.c_str());
}

// Resolve finds the first element of the last name, and the loop then tries it and its later
// siblings of that name. The cursor moves only on a match, and the root is never a candidate.
bool Vx_Config::FindPath(const wxString& path, const wxString& attribute, const wxString& value) {
    bool resolved = false;
    TiXmlElement* element = Resolve(m_current, path, false, &resolved);
    if (!resolved || element == m_root) return false;
    std::string name = element->Value();
    std::string key = ToUtf8(attribute), wanted = ToUtf8(value);
    for (TiXmlElement* candidate = element; candidate;
         candidate = candidate->NextSiblingElement(name.c_str())) {
        const char* text = candidate->Attribute(key.c_str());
        if (text && wanted == text) {
            m_current = candidate;
            return true;
        }
    }
    return false;
}

void Vx_Config::SetPathWithAttribute(const wxString& path, const wxString& attribute, const wxString& value) {
    bool resolved = false;
    TiXmlElement* element = Resolve(m_current, path, false, &resolved);
    std::string key = ToUtf8(attribute), wanted = ToUtf8(value);
    // Part of the path is missing, so there are no siblings to search: the path is created and its
    // last element receives the attribute.
    if (!resolved) {
        SetPath(path);  // creates what is missing
        m_current->SetAttribute(key.c_str(), wanted.c_str());
        return;
    }
    if (element == m_root) {
        m_current = element;
        return;
    }
    std::string name = element->Value();
    for (TiXmlElement* candidate = element; candidate;
         candidate = candidate->NextSiblingElement(name.c_str())) {
        const char* text = candidate->Attribute(key.c_str());
        if (text && wanted == text) {
            m_current = candidate;
            return;
        }
    }
    // The elements exist but none carries the wanted value, so another of the same name is added
    // at the end of their parent, rather than changing one that belongs to a different value.
    TiXmlNode* parent = element->Parent();
    auto* created = parent->LinkEndChild(new TiXmlElement(name.c_str()))->ToElement();
    created->SetAttribute(key.c_str(), wanted.c_str());
    m_current = created;
}

void Vx_Config::SetCurrent(const Vx_ConfigIterator& iterator, bool parent) {
    // The owner test keeps the cursor from pointing into another document's tree, which this
    // document neither owns nor saves.
    if (iterator.owner != this || !iterator.element) return;
    if (!parent) {
        m_current = iterator.element;
        return;
    }
    TiXmlNode* up = iterator.element->Parent();
    if (up && up->ToElement()) m_current = up->ToElement();
}

const char* Vx_Config::Attribute(const wxString& name) const {
    // The pointer refers to storage inside the element and is valid only until that attribute is
    // changed or removed.
    return m_current->Attribute(ToUtf8(name).c_str());
}

wxString Vx_Config::ReadString(const wxString& name, const wxString& defaultValue) const {
    const char* text = Attribute(name);
    // Only a missing attribute gives the default; one that is present but empty reads as an empty
    // string.
    return text ? FromUtf8(text) : defaultValue;
}

void Vx_Config::WriteString(const wxString& name, const wxString& value) {
    m_current->SetAttribute(ToUtf8(name).c_str(), ToUtf8(value).c_str());
}

int Vx_Config::ReadInt(const wxString& name, int defaultValue) const {
    long value = 0;
    return LeadingInt(Attribute(name), value) ? static_cast<int>(value) : defaultValue;
}

void Vx_Config::WriteInt(const wxString& name, int value) {
    m_current->SetAttribute(ToUtf8(name).c_str(), std::to_string(value).c_str());
}

bool Vx_Config::ReadBool(const wxString& name, bool defaultValue) const {
    long value = 0;
    // Any number but zero is true. Words are not understood: "true" has no leading number and
    // therefore gives the default.
    return LeadingInt(Attribute(name), value) ? value != 0 : defaultValue;
}

void Vx_Config::WriteBool(const wxString& name, bool value) {
    m_current->SetAttribute(ToUtf8(name).c_str(), value ? "1" : "0");
}

double Vx_Config::ReadDouble(const wxString& name, double defaultValue) const {
    const char* text = Attribute(name);
    double value = 0;
    // Independent of the user's locale: the file always uses a point.
    if (!text || !wxString::FromUTF8(text).Strip(wxString::both).ToCDouble(&value)) {
        if (!text) return defaultValue;
        char* end = nullptr;
        std::string copy(text);
        // ToCDouble rejects text with anything after the number; this second attempt takes the
        // leading part, so "12 px" still gives 12.
        value = std::strtod(copy.c_str(), &end);
        if (end == copy.c_str()) return defaultValue;
    }
    return value;
}

void Vx_Config::WriteDouble(const wxString& name, double value) {
    // Six digits follow the point, so 0.1 is stored as "0.100000" and anything finer is rounded
    // away.
    WriteString(name, wxString::FromCDouble(value, 6));
}

wxColour Vx_Config::ReadColour(const wxString& name, const wxColour& defaultValue) const {
    const char* text = Attribute(name);
    if (!text) return defaultValue;
    bool ok = false;
    Vx_Color colour = Vx_Color::FromString(FromUtf8(text), Vx_Color::kAllForms, ok);
    // An empty attribute is accepted as an unset colour and returned as such; the default is for a
    // missing attribute or text in no known form.
    return ok ? wxColour(colour) : defaultValue;
}

void Vx_Config::WriteColour(const wxString& name, const wxColour& value) {
    // With all forms allowed, a colour is stored by name if the database has one, otherwise as
    // hex; an unset colour is stored as empty text.
    WriteString(name, Vx_Color(value).ToString(Vx_Color::kAllForms));
}

bool Vx_Config::HasAttribute(const wxString& name) const { return Attribute(name) != nullptr; }

void Vx_Config::RemoveAttribute(const wxString& name) { m_current->RemoveAttribute(ToUtf8(name).c_str()); }

void Vx_Config::CopyAttribute(const Vx_Config& other, const wxString& name) {
    const char* text = other.Attribute(name);
    // When the other document lacks the attribute, the value already here is kept.
    if (text) m_current->SetAttribute(ToUtf8(name).c_str(), text);
}

namespace {
// CDATA cannot hold "]]>": such text is written as ordinary (escaped) text,
// which reads back the same.
TiXmlText* MakeText(const std::string& text, bool cdata) {
    auto* node = new TiXmlText(text.c_str());
    node->SetCDATA(cdata && text.find("]]>") == std::string::npos);
    return node;
}
}  // namespace

void Vx_Config::WriteText(const wxString& childName, const wxString& text, bool skipEmpty) {
    if (skipEmpty && text.empty()) return;
    TiXmlElement* element = m_current;
    // An empty child name means the text belongs to the cursor's own element.
    if (!childName.empty()) {
        std::string name = ToUtf8(childName);
        element = m_current->FirstChildElement(name.c_str());
        if (!element) element = m_current->LinkEndChild(new TiXmlElement(name.c_str()))->ToElement();
    }
    TiXmlText* node = MakeText(ToUtf8(text), true);
    if (TiXmlNode* first = element->FirstChild()) {
        // ReplaceChild inserts a copy and deletes the old child, so the node made here must be
        // deleted. LinkEndChild in the other branch takes the node itself, and deleting it there
        // would leave a dangling child.
        element->ReplaceChild(first, *node);
        delete node;
    } else {
        element->LinkEndChild(node);
    }
}

bool Vx_Config::ReadText(const wxString& childName, wxString& text) const {
    const TiXmlElement* element = m_current;
    if (!childName.empty()) element = m_current->FirstChildElement(ToUtf8(childName).c_str());
    if (!element) return false;
    const TiXmlNode* first = element->FirstChild();
    // Only the first child is looked at. If it is not text the call fails and leaves the caller's
    // string untouched.
    if (!first || !first->ToText()) return false;
    text = FromUtf8(first->Value());
    return true;
}

wxString Vx_Config::ReadText(const wxString& childName, const wxString& defaultValue) const {
    wxString text;
    return ReadText(childName, text) ? text : defaultValue;
}

bool Vx_Config::NextChild(const wxString& name, Vx_ConfigIterator& iterator) {
    std::string key = ToUtf8(name);
    TiXmlNode* node = nullptr;
    // An unused iterator, or one from another document, starts at the cursor's first child of that
    // name; later calls go from sibling to sibling and no longer depend on the cursor. At the end
    // the element becomes null, so a further call starts over.
    if (iterator.owner != this || !iterator.element)
        node = m_current->FirstChild(key.c_str());
    else
        node = iterator.element->NextSibling(key.c_str());
    iterator.owner = this;
    if (!node || !node->ToElement()) {
        iterator.element = nullptr;
        return false;
    }
    iterator.element = node->ToElement();
    return true;
}

bool Vx_Config::NextChildText(const wxString& name, wxString& text, Vx_ConfigIterator& iterator) {
    if (!NextChild(name, iterator)) return false;
    const TiXmlNode* first = iterator.element->FirstChild();
    // A child without text still counts as found, and text then keeps the value the caller passed
    // in.
    if (first && first->ToText()) text = FromUtf8(first->Value());
    return true;
}

bool Vx_Config::AppendChild(const wxString& name, Vx_ConfigIterator& iterator) {
    TiXmlElement element(ToUtf8(name).c_str());
    TiXmlNode* inserted = nullptr;
    // New children follow the iterator's element while it is a child of the cursor, so repeated
    // calls keep their order: A, then B, then C. Otherwise the child goes to the end. Both inserts
    // copy the local element, and the iterator receives that copy.
    if (iterator.owner == this && iterator.element && iterator.element->Parent() == m_current)
        inserted = m_current->InsertAfterChild(iterator.element, element);
    else
        inserted = m_current->InsertEndChild(element);
    iterator.owner = this;
    iterator.element = inserted ? inserted->ToElement() : nullptr;
    return iterator.element != nullptr;
}

bool Vx_Config::AppendTextChild(const wxString& name, const wxString& text, Vx_ConfigIterator& iterator,
                                bool cdata) {
    if (!AppendChild(name, iterator)) return false;
    iterator.element->LinkEndChild(MakeText(ToUtf8(text), cdata));
    return true;
}

void Vx_Config::RemoveChildren(const wxString& name) {
    if (name.empty()) {
        m_current->Clear();
        return;
    }
    std::string key = ToUtf8(name);
    TiXmlNode* node = m_current->FirstChild();
    while (node) {
        // RemoveChild deletes the node, so its successor has to be fetched first.
        TiXmlNode* next = node->NextSibling();
        if (key == node->Value()) m_current->RemoveChild(node);
        node = next;
    }
}

void Vx_Config::Clear(bool whole) {
    if (!whole && m_current != m_root) {
        TiXmlNode* parent = m_current->Parent();
        TiXmlElement empty(m_current->Value());
        // Swapping in an empty element of the same name drops attributes and children at once but
        // keeps the place among the siblings. The old element is deleted, so the cursor moves to
        // the copy, and iterators still on the old one are no longer valid.
        TiXmlNode* replaced = parent->ReplaceChild(m_current, empty);
        m_current = replaced ? replaced->ToElement() : m_root;
        return;
    }
    // Copied into a string because the attribute's storage goes away in the loop below; a cleared
    // document keeps its version this way.
    std::string version = m_root->Attribute("version") ? m_root->Attribute("version") : "";
    while (m_root->FirstAttribute()) m_root->RemoveAttribute(m_root->FirstAttribute()->Name());
    if (!version.empty()) m_root->SetAttribute("version", version.c_str());
    m_root->Clear();
    m_current = m_root;
}
