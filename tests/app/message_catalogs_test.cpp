// The language a LANGUAGE list chooses among the catalogues there are.
#include "app/message_catalogs.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageCatalogs, TheFirstListedLanguageWithACatalogueOrEnglishIsChosen) {
    wxArrayString available;
    for (const char* language : {"de", "es", "fr", "ja", "ru", "zh_CN"}) available.Add(language);
    const struct {
        const char* list;
        const char* chosen;
    } cases[] = {
        {"de", "de"},
        {"fr:de", "fr"},
        {"xx:es", "es"},
        {"fr_CA:de", "fr"},          // the language without its country
        {"zh_CN:ja", "zh_CN"},       // the country's own catalogue
        {"zh_TW:ja", "ja"},          // no catalogue for "zh" alone
        {"de_DE.UTF-8@euro", "de"},  // codeset and modifier left out
        {"::ru", "ru"},
        {"en:de", "en"},  // English needs no catalogue and stops the search
        {"en_GB:fr", "en"},
        {"eo:xx", ""},  // none of them: the locale's language stays
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(FirstListedLanguage(c.list, available), c.chosen);
    }
}

}  // namespace
