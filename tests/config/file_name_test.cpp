// File names as bytes: the mapping to wxString and back loses nothing, and the
// toolkit's own file functions reach the same files once it is installed.
#include "config/file_name.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <string>

#include "config/safe_file_writer.h"
#include "support/test_util.h"

namespace {

struct NameCase {
    const char* what;
    std::string bytes;
};

const NameCase kNames[] = {
    {"ascii", "plain.txt"},
    {"utf-8", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80.txt"},
    {"latin-1 byte", "bad\xFFname.txt"},
    {"lone lead byte", "a\xC3.txt"},
    {"overlong slash", "x\xC0\xAFy"},
    {"encoded surrogate", "s\xED\xA0\x80"},
    {"above U+10FFFF", "\xF5\x80\x80\x80"},
    {"truncated sequence at the end", "end\xE2\x82"},
    {"valid U+1000FF (the form of a stray FF)", "p\xF4\x80\x83\xBFq"},
    {"valid U+100000", "\xF4\x80\x80\x80"},
    {"every high byte",
     [] {
         std::string all;
         for (int b = 0x80; b <= 0xFF; ++b) all += static_cast<char>(b);
         return all;
     }()},
};

TEST(FileNameConv, BytesComeBackUnchanged) {
    for (const NameCase& name : kNames) {
        SCOPED_TRACE(name.what);
        const wxString text = FileNameFromBytes(name.bytes);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(FileNameToBytes(text), name.bytes);
        // Through the toolkit's own conversion of file names.
        InstallFileNameConv();
        const wxCharBuffer viaToolkit = text.fn_str();
        EXPECT_EQ(std::string(viaToolkit.data(), viaToolkit.length()), name.bytes);
        EXPECT_EQ(wxString(name.bytes.c_str(), *wxConvFileName), text);
    }
}

TEST(FileNameConv, ValidTextIsItsCharacters) {
    EXPECT_EQ(FileNameFromBytes(std::string("caf\xC3\xA9")), wxString(L"caf\u00E9"));
    EXPECT_EQ(FileNameFromBytes(std::string("\xF0\x9F\x98\x80")), wxString(L"\U0001F600"));
    // A stray byte is one private-use character, as the toolkit maps it.
    EXPECT_EQ(FileNameFromBytes(std::string("\xFF")), wxString(wxUniChar(0x1000FF)));
}

TEST(FileNameConv, DisplayShowsReplacementCharacters) {
    const wxString name = FileNameFromBytes(std::string("bad\xFFn\xC3\xA9"));
    EXPECT_EQ(FileNameForDisplay(name), wxString(L"bad\uFFFDn\u00E9"));
    // The name itself is untouched.
    EXPECT_EQ(FileNameToBytes(name), "bad\xFFn\xC3\xA9");
}

// Message boxes show long paths shortened in the middle, the file name whole
// where it fits, so that no box grows wider than the screen.
TEST(FileNameConv, MessagesShortenLongPathsInTheMiddle) {
    const wxString ellipsis(wxUniChar(0x2026));
    wxString deep = "/home/user";
    while (deep.length() < 4000) deep += wxString::FromUTF8("/folder-\xC3\xA9\xC3\x9F-\xD0\xB6");
    struct Case {
        const char* name;
        wxString path;
        wxString expected;
    } cases[] = {
        {"short path unchanged", wxString::FromUTF8("/tmp/caf\xC3\xA9.txt"),
         wxString::FromUTF8("/tmp/caf\xC3\xA9.txt")},
        {"exactly the limit", "/" + wxString('a', 99), "/" + wxString('a', 99)},
        {"long folders, file name kept",
         deep + wxString::FromUTF8("/\xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x99\x82.txt"),
         deep.substr(0, 100 - 1 - 9) + ellipsis +
             wxString::FromUTF8("/\xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x99\x82.txt")},
        {"file name too long itself", "/tmp/" + wxString('n', 300),
         "/tmp/" + wxString('n', 45) + ellipsis + wxString('n', 49)},
        {"stray bytes shown as U+FFFD", FileNameFromBytes("/x/" + std::string(200, 'b') + "\xFF"),
         "/x/" + wxString('b', 47) + ellipsis + wxString('b', 48) + wxUniChar(0xFFFD)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString shown = FileNameForMessage(c.path);
        EXPECT_EQ(shown, c.expected);
        EXPECT_LE(shown.length(), 100u);
    }
}

TEST(FileNameConv, TextNoNameCanHoldIsRefused) {
    wxString surrogate;
    surrogate += wxUniChar(0xD800);
    EXPECT_EQ(FileNameConv().FromWChar(nullptr, 0, surrogate.wc_str(), 1), wxCONV_FAILED);
    wxString beyond;
    beyond += wxUniChar(0x110041);
    EXPECT_EQ(FileNameConv().FromWChar(nullptr, 0, beyond.wc_str(), 1), wxCONV_FAILED);
}

// The file system functions of the toolkit and the safe writer reach the
// file of exactly these bytes, and a directory listing names it the same way.
TEST(FileNameConv, FilesWithSuchNamesAreFoundAndWritten) {
    InstallFileNameConv();
    vxtest::TempDir dir;
    const std::string bytes = "bad\xFFname.txt";
    dir.Write(bytes, "old\n");
    const wxString path = FileNameFromBytes(dir.Path(bytes));
    EXPECT_TRUE(wxFileExists(path));
    EXPECT_TRUE(wxFileName(path).FileExists());

    wxString message;
    ASSERT_TRUE(SafeFileWriter::WriteFile(path, "new\n", &message)) << message;
    EXPECT_EQ(dir.Read(bytes), "new\n");

    wxDir listing(FileNameFromBytes(dir.Path()));
    wxString found;
    int count = 0;
    for (bool more = listing.GetFirst(&found); more; more = listing.GetNext(&found)) {
        ++count;
        EXPECT_EQ(FileNameToBytes(found), bytes);
    }
    EXPECT_EQ(count, 1) << "the save must not create a second file";
}

}  // namespace
