// The language a LANGUAGE list chooses among the catalogues there are, and
// the catalogues the language setting or the environment loads.
#include "app/message_catalogs.h"

#include <gtest/gtest.h>
#include <wx/intl.h>
#include <wx/stockitem.h>
#include <wx/utils.h>

#include <string>
#include <tuple>
#include <vector>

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

namespace {

// The environment variables of the language, set for the life of the
// object and restored afterwards.
class LanguageEnvironment {
public:
    LanguageEnvironment(const char* language, const char* lang) {
        for (const char* name : kNames) {
            wxString value;
            m_saved.emplace_back(name, wxGetEnv(name, &value) ? value : wxString(), wxGetEnv(name, nullptr));
            wxUnsetEnv(name);
        }
        if (*language) wxSetEnv("LANGUAGE", language);
        wxSetEnv("LANG", lang);
    }
    ~LanguageEnvironment() {
        for (const auto& [name, value, set] : m_saved) {
            if (set)
                wxSetEnv(name, value);
            else
                wxUnsetEnv(name);
        }
    }

private:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::tuple<const char*, wxString, bool>> m_saved;
};

TEST(MessageCatalogs, TheSettingOrTheEnvironmentChoosesTheProgramsAndTheToolkitsCatalogues) {
    const struct {
        const char* setting;   // the "language" setting
        const char* language;  // LANGUAGE
        const char* lang;      // LANG
        const char* file;      // the File menu's title, "" when nothing is loaded
        const char* cancel;    // the toolkit's stock Cancel
    } cases[] = {
        // English needs and looks for nothing.
        {"", "", "C.UTF-8", "", ""},
        {"", "de", "C.UTF-8", "", ""},
        {"", "", "en_US.UTF-8", "", ""},
        {"en", "de", "de_DE.UTF-8", "", ""},
        // Otherwise the program's texts and the toolkit's stock ones.
        {"", "", "de_DE.UTF-8", "&Datei", "&Abbrechen"},
        {"", "de", "en_US.UTF-8", "&Datei", "&Abbrechen"},
        {"", "fr:de", "de_DE.UTF-8", "&Fichier", "&Annuler"},
        {"", "ru", "en_US.UTF-8", "&Файл", "О&тмена"},
        {"German", "fr", "en_US.UTF-8", "&Datei", "&Abbrechen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + "|" + c.language + "|" + c.lang);
        LanguageEnvironment environment(c.language, c.lang);
        {
            std::unique_ptr<wxLocale> locale = SetUpMessageCatalogs(c.setting);
            if (!*c.file) {
                EXPECT_EQ(locale, nullptr);
                continue;
            }
            ASSERT_NE(locale, nullptr);
            EXPECT_EQ(wxGetTranslation("&File").utf8_string(), c.file);
            EXPECT_EQ(wxGetStockLabel(wxID_CANCEL).utf8_string(), c.cancel);
        }
        // Gone with the locale.
        EXPECT_EQ(wxGetTranslation("&File"), "&File");
    }
}

}  // namespace
