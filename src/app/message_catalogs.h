// Where the program's message catalogues are found and which language a
// LANGUAGE list chooses.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

class wxLocale;

// The name of the program's message catalogue (vexmir.mo).
inline constexpr char kProgramCatalog[] = "vexmir";
// Where message catalogues are looked for: ./language/ and language/ beside
// the executable, the build tree's share/locale beside the executable, the
// installation's share/locale. Adds them once.
void AddCatalogLookupPaths();
// The first language of a LANGUAGE list ("fr_CA:fr:de") that the program
// reads in: one with a catalogue (the entry itself, else its language
// without the country; codeset and modifier left out), or "en" for English,
// which needs none. Empty when the list names none of them.
wxString FirstListedLanguage(const wxString& list, const wxArrayString& available);
// Adds the program's catalogue to the locale; false when it has none for
// the locale's language.
bool AddProgramCatalog(wxLocale& locale);
// The locale and translations of the window's texts: for the language
// setting (a name such as "de" or "French"), or when it is empty for the
// environment (LANGUAGE before LC_ALL, LC_MESSAGES and LANG). The program's
// catalogue and the toolkit's (wxstd) are loaded. Null, with nothing looked
// up, when the language is English (C and POSIX included); null too when
// the locale cannot be set or the program has no catalogue for it (the
// window then stays in English).
std::unique_ptr<wxLocale> SetUpMessageCatalogs(const wxString& languageName);
