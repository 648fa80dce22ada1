// Where the program's message catalogues are found and which language a
// LANGUAGE list chooses.
#include "app/message_catalogs.h"

#include <wx/intl.h>
#include <wx/translation.h>

#include <cstdlib>

#include "config/app_paths.h"
#include "config/config.h"

#ifndef VX_INSTALL_LOCALEDIR
#define VX_INSTALL_LOCALEDIR "/usr/share/locale"
#endif

namespace {

// Whether the environment asks for messages in English, read as the C
// library reads it: the first of LC_ALL, LC_MESSAGES and LANG that is set;
// none, C and POSIX are English; GNU's LANGUAGE list counts only outside
// the C locale.
bool MessagesAreEnglish() {
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = std::getenv(name);
        if (locale && *locale) break;
        locale = nullptr;
    }
    const wxString value = locale ? wxString::FromUTF8(locale) : wxString("C");
    if (value == "C" || value == "POSIX" || value.StartsWith("C.")) return true;
    const auto isEnglish = [](const wxString& name) {
        return name.StartsWith("en") && (name.length() == 2 || wxStrchr(wxT("_.@"), name[2]));
    };
    if (!isEnglish(value)) return false;
    const char* list = std::getenv("LANGUAGE");
    return !list || !*list || isEnglish(wxString::FromUTF8(list).BeforeFirst(':'));
}

}  // namespace

wxString FirstListedLanguage(const wxString& list, const wxArrayString& available) {
    for (wxString entry : wxSplit(list, ':', '\0')) {
        entry = entry.BeforeFirst('.').BeforeFirst('@');
        if (entry.empty()) continue;
        if (entry == "en" || entry.StartsWith("en_")) return "en";
        if (available.Index(entry) != wxNOT_FOUND) return entry;
        const wxString base = entry.BeforeFirst('_');
        if (available.Index(base) != wxNOT_FOUND) return base;
    }
    return wxString();
}

void AddCatalogLookupPaths() {
    static bool added = false;
    if (added) return;
    added = true;
    wxLocale::AddCatalogLookupPathPrefix("./language/");
    wxLocale::AddCatalogLookupPathPrefix(GetAppDir() + "language/");
    // The build tree keeps its catalogues beside the executable, in the
    // installed layout; an installation moved elsewhere has them in the
    // share folder beside bin/; then the folder it was configured for.
    wxLocale::AddCatalogLookupPathPrefix(GetAppDir() + "share/locale");
    wxLocale::AddCatalogLookupPathPrefix(GetAppDir() + "../share/locale");
    wxLocale::AddCatalogLookupPathPrefix(VX_INSTALL_LOCALEDIR);
}

bool AddProgramCatalog(wxLocale& locale) {
    // Installed catalogues are named in lower case, as on every Linux
    // system; one named after the application itself is taken too.
    return locale.AddCatalog(kProgramCatalog) || locale.AddCatalog(g_appName);
}

std::unique_ptr<wxLocale> SetUpMessageCatalogs(const wxString& languageName) {
    // The program's own texts are English: an English user needs no
    // catalogue, and looking for one (and for the toolkit's, and building
    // the toolkit's table of languages to do so) costs milliseconds at
    // every start.
    if (languageName.empty() ? MessagesAreEnglish() : languageName.Lower().StartsWith("en")) return nullptr;
    int language = wxLANGUAGE_DEFAULT;
    if (!languageName.empty()) {
        const wxLanguageInfo* info = wxLocale::FindLanguageInfo(languageName);
        if (info) language = info->Language;
    }
    AddCatalogLookupPaths();
    auto locale = std::make_unique<wxLocale>();
    if (!locale->Init(language, wxLOCALE_DONT_LOAD_DEFAULT)) return nullptr;
    wxTranslations* translations = wxTranslations::Get();
    if (!translations) return nullptr;
    // The locale names one language. Without a language setting, GNU's
    // LANGUAGE list ranks the languages the user reads (it counts outside
    // the C locale, and MessagesAreEnglish sent that one away): the first
    // of them with a catalogue is taken, then the locale's own.
    const char* list = std::getenv("LANGUAGE");
    if (languageName.empty() && list && *list) {
        const wxString listed = FirstListedLanguage(wxString::FromUTF8(list),
                                                    translations->GetAvailableTranslations(kProgramCatalog));
        if (!listed.empty()) translations->SetLanguage(listed);
    }
    // The toolkit's catalogue (wxstd: stock buttons, its own dialogs) too.
    translations->AddStdCatalog();
    if (!AddProgramCatalog(*locale)) return nullptr;
    return locale;
}
