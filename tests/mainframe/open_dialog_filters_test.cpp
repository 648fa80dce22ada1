// The file-type filters of the Open and Save dialogs.
#include "mainframe/open_dialog_filters.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>

namespace {

// One pattern list is written with commas and the other with semicolons. The expected string has
// semicolons in both, the separator a wxFileDialog wildcard needs.
const FileTypeFilters kFilters = {
    {"C/C++ source", "*.c,*.cpp,*.h"},
    {"Text", "*.txt;*.TXT"},
};

TEST(OpenDialogFiltersTest, FilterStringListsEachPairThenAllFiles) {
    EXPECT_EQ(MakeFilterString(kFilters),
              "C/C++ source(*.c;*.cpp;*.h)|*.c;*.cpp;*.h|Text(*.txt;*.TXT)|*.txt;*.TXT|All files (*.*)|*.*");
    EXPECT_EQ(MakeFilterString({}), "");
}

TEST(OpenDialogFiltersTest, FilterIndexFollowsTheExtension) {
    // Indexes follow the order of kFilters from 0, so 2 is the appended "All files" entry, which
    // takes ".md" and an empty extension. ".H" finds "*.h" in spite of its case.
    const struct {
        const char* extension;
        int index;
    } cases[] = {
        {".cpp", 0}, {".H", 0}, {".txt", 1}, {".md", 2}, {"", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseFilterIndex(kFilters, c.extension), c.index) << c.extension;
    EXPECT_EQ(ChooseFilterIndex({}, ".txt"), 0);
}

TEST(OpenDialogFiltersTest, WithoutPackageFiltersDialogsKeepTheToolkitDefault) {
    const DialogFilters filters = MakeDialogFilters("/a/b.txt");
    EXPECT_EQ(filters.wildcard, wxString(wxFileSelectorDefaultWildcardStr));
    EXPECT_EQ(filters.index, -1);
}

}  // namespace
