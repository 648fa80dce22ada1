// The C library's locale categories for text.
#include "config/text_locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <cwctype>

namespace {

// Moves the process off the plain "C" locale for character classes and collation, then probes the
// C library's own case functions and falls back to a language-neutral locale when the answers
// don't suit.
bool IsPlainC(const char* name) { return !name || strcmp(name, "C") == 0 || strcmp(name, "POSIX") == 0; }

}  // namespace

bool HasNeutralUnicodeCharacterClasses() {
    const char* codeset = nl_langinfo(CODESET);
    if (!codeset || strcmp(codeset, "UTF-8") != 0) return false;
    return towlower(L'I') == L'i' && towupper(L'i') == L'I' && towlower(0xC9) == 0xE9 &&
           iswalpha(0x0416) != 0;
}

void SetUpTextLocale() {
    if (IsPlainC(setlocale(LC_CTYPE, nullptr))) setlocale(LC_CTYPE, "");
    if (!HasNeutralUnicodeCharacterClasses() && !setlocale(LC_CTYPE, "C.UTF-8")) setlocale(LC_CTYPE, "C");
    if (IsPlainC(setlocale(LC_COLLATE, nullptr))) setlocale(LC_COLLATE, "");
    setlocale(LC_NUMERIC, "C");
}
