// Shared set-up of the file browser tests: a settings document of the test's
// own, a theme package whose syntaxes give filters, and a frame to hold the
// controls.
#pragma once

#include <wx/wx.h>

#include <memory>
#include <string>

#include "config/config.h"
#include "support/gui_util.h"
#include "syntax/syntax_theme_package.h"

namespace vxtest {

class BrowserTest : public GuiTest {
protected:
    void SetUp() override {
        m_config = std::make_unique<Vx_Config>("Vexmir");
        g_config = m_config.get();
        m_frame = new wxFrame(nullptr, wxID_ANY, "browser", wxDefaultPosition, wxSize(600, 500));
        m_frame->Show();
    }
    void TearDown() override {
        GuiTest::TearDown();
        Vx_SyntaxThemePackage::SavePackagesAndDestroy();
        g_config = nullptr;
    }

    // A package "Test" with the syntaxes C ("*.c;*.h"), Make ("Makefile,*.mk",
    // given with a comma) and Plain (no masks), made current.
    void LoadPackage() {
        const std::string head = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>)";
        m_packageDir.Write("test.xml", head + R"(
<SyntaxThemePackage version="1" name="Test">
  <SyntaxManager>
    <Syntax filename="c.xml" name="C" desc="C" filemask="*.c;*.h" />
    <Syntax filename="make.xml" name="Make" desc="Make" filemask="Makefile,*.mk" />
    <Syntax filename="plain.xml" name="Plain" desc="Plain" filemask="" />
  </SyntaxManager>
  <StylesManager><Style filename="style.xml" stylename="Style" /></StylesManager>
  <Options><Global><Default lexname="Plain" stylename="Style" /></Global></Options>
</SyntaxThemePackage>)");
        for (const char* name : {"c", "make", "plain"})
            m_packageDir.Write(std::string(name) + ".xml", head + R"(
<VexmirSyntax version="1" name=")" + name + R"("><Lexer name="Text" value="1" /></VexmirSyntax>)");
        m_packageDir.Write("style.xml", head + R"(
<VexmirSyntaxStyle version="1" name="Style"><Default><Dict name="Default" /></Default></VexmirSyntaxStyle>)");
        {
            Vx_ConfigPath packages(*g_config, "/Options/Global/SyntaxThemePackage");
            g_config->WriteString("name", "Test");
            Vx_ConfigIterator it;
            g_config->AppendChild("SyntaxPackage", it);
            Vx_ConfigPath entry(*g_config, it);
            g_config->WriteString("name", "Test");
            g_config->WriteString("path", m_packageDir.WxPath("test.xml"));
        }
        Vx_SyntaxThemePackage::LoadPackageList(*g_config);
    }

    // Writes filters (name, mask pairs) under /FileBrowser.
    void WriteFilters(std::initializer_list<std::pair<const char*, const char*>> filters) {
        Vx_ConfigPath browser(*g_config, "/FileBrowser");
        g_config->RemoveChildren("filter");
        Vx_ConfigIterator it;
        for (const auto& [name, mask] : filters) {
            g_config->AppendChild("filter", it);
            Vx_ConfigPath filter(*g_config, it);
            g_config->WriteString("name", name);
            g_config->WriteString("mask", mask);
        }
    }

    std::unique_ptr<Vx_Config> m_config;
    wxFrame* m_frame = nullptr;
    TempDir m_packageDir;
    TempDir m_dir;
};

}  // namespace vxtest
