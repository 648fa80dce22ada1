// Where the program's message catalogues are found and which language a
// LANGUAGE list chooses.
#include "app/message_catalogs.h"

#include <wx/intl.h>

#include "config/app_paths.h"
#include "config/config.h"

#ifndef VX_INSTALL_LOCALEDIR
#define VX_INSTALL_LOCALEDIR "/usr/share/locale"
#endif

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
