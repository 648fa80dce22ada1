// The real program on a first start: the shipped theme packages are put where
// the user can write and registered, and common files show coloured.
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>

#include "config/config.h"
#include "support/gui_util.h"
#include "support/test_util.h"

using vxtest::TempDir;
using vxtest::VexmirProcess;

namespace {

// Pixels on the screen close to the colour (text is drawn anti-aliased, so
// only the middle of a stroke has the colour itself).
int PixelsNear(const wxColour& colour) {
    wxScreenDC screen;
    const wxSize size = screen.GetSize();
    wxBitmap shot(size.x, size.y, 24);
    {
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    const wxImage image = shot.ConvertToImage();
    const unsigned char* data = image.GetData();
    int count = 0;
    for (long i = 0, n = static_cast<long>(size.x) * size.y; i < n; ++i) {
        const unsigned char* p = data + 3 * i;
        if (std::abs(p[0] - colour.Red()) <= 12 && std::abs(p[1] - colour.Green()) <= 12 &&
            std::abs(p[2] - colour.Blue()) <= 12)
            ++count;
    }
    return count;
}

// The comment colour of the shipped light style sheet.
wxColour LightCommentColour() {
    const std::string sheet = std::string(VX_SOURCE_DIR) + "/data/themes/styles/light.xml";
    std::unique_ptr<Vx_Config> document =
        Vx_Config::OpenExisting(wxString::FromUTF8(sheet), "VexmirSyntaxStyle", 1);
    if (!document || !document->FindPath("/Default/Dict", "name", "Comment")) return wxColour();
    return document->ReadColour("fg", wxColour());
}

}  // namespace

TEST(SyntaxEndToEnd, AFreshUserSeesCppAndMakefileColoured) {
    const wxColour comment = LightCommentColour();
    ASSERT_TRUE(comment.IsOk());
    TempDir home;
    const std::string settings = home.Path("Vexmir.xml");
    std::string commentLines;
    for (int i = 0; i < 20; ++i) commentLines += "######## a comment line with some words ########\n";
    std::string cppComments;
    for (int i = 0; i < 20; ++i) cppComments += "// ######## a comment line with some words ########\n";
    const std::string source = home.Write("main.cpp", cppComments + "int main() { return 0; }\n");
    const std::string makefile = home.Write("Makefile", commentLines + "all:\n\ttrue\n");

    for (const std::string& file : {source, makefile}) {
        SCOPED_TRACE(file);
        VexmirProcess app(home.Path(), settings);
        ASSERT_TRUE(app.Start({file}));
        ASSERT_TRUE(app.WaitForWindow());
        // The file is the current document: its comments show in the
        // comment colour.
        EXPECT_TRUE(vxtest::WaitFor([&] { return PixelsNear(comment) > 200; }, std::chrono::seconds(20)));
        EXPECT_EQ(0, app.Stop());
    }

    // The packages were copied beside the settings and registered there,
    // the light one current.
    EXPECT_TRUE(vxtest::FileExists(home.Path("themes/Light.xml")));
    EXPECT_TRUE(vxtest::FileExists(home.Path("themes/syntax/cpp.xml")));
    std::unique_ptr<Vx_Config> written = Vx_Config::OpenExisting(wxString::FromUTF8(settings), "Vexmir", 1);
    ASSERT_TRUE(written);
    Vx_ConfigPath packages(*written, "/Options/Global/SyntaxThemePackage");
    EXPECT_EQ("Light", written->ReadString("name", wxString()));
    ASSERT_TRUE(written->FindPath("SyntaxPackage", "name", "Dark"));
    EXPECT_EQ(wxString::FromUTF8(home.Path("themes/Dark.xml")), written->ReadString("path", wxString()));
}
