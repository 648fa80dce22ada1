// Small syntax theme packages written by tests: the XML headers of the three
// file kinds around a body given by the test, and a package made the current
// one for the life of an object. For test programs linked with vx_syntax.
#pragma once

#include <string>

#include "support/test_util.h"
#include "syntax/syntax_theme_package.h"

namespace vxtest {

inline std::string XmlHeader() { return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"; }

// A package file: root SyntaxThemePackage named `name` around `body`.
inline std::string PackageXml(const std::string& name, const std::string& body) {
    return XmlHeader() + "<SyntaxThemePackage version=\"1\" name=\"" + name + "\">" + body +
           "</SyntaxThemePackage>\n";
}

// A syntax file: root VexmirSyntax with the description `description`.
inline std::string SyntaxXml(const std::string& description, const std::string& body) {
    return XmlHeader() + "<VexmirSyntax version=\"1\" name=\"" + description + "\">" + body +
           "</VexmirSyntax>\n";
}

// A style file: root VexmirSyntaxStyle named `name`.
inline std::string StyleXml(const std::string& name, const std::string& body) {
    return XmlHeader() + "<VexmirSyntaxStyle version=\"1\" name=\"" + name + "\">" + body +
           "</VexmirSyntaxStyle>\n";
}

// The package at `path` as the process's only and current package, loaded;
// the list is emptied again when the object goes.
class CurrentPackage {
public:
    explicit CurrentPackage(const std::string& path) {
        auto& packages = Vx_SyntaxThemePackage::s_packages;
        packages.clear();
        packages.push_back(std::make_unique<Vx_SyntaxThemePackage>(wxString::FromUTF8(path), "Test"));
        Vx_SyntaxThemePackage::s_currentPackageIndex = 0;
        Vx_SyntaxThemePackage::s_currentPackage = packages.front().get();
        Vx_SyntaxThemePackage::s_currentPackage->Load(false);
    }
    ~CurrentPackage() {
        Vx_SyntaxThemePackage::s_currentPackage = nullptr;
        Vx_SyntaxThemePackage::s_currentPackageIndex = -1;
        Vx_SyntaxThemePackage::s_packages.clear();
    }
    CurrentPackage(const CurrentPackage&) = delete;
    CurrentPackage& operator=(const CurrentPackage&) = delete;

    Vx_SyntaxThemePackage& operator*() const { return *Vx_SyntaxThemePackage::s_currentPackage; }
    Vx_SyntaxThemePackage* operator->() const { return Vx_SyntaxThemePackage::s_currentPackage; }
};

// The folder of the shipped theme packages in the source tree.
inline std::string ShippedThemesDir() { return std::string(VX_SOURCE_DIR) + "/data/themes"; }

}  // namespace vxtest
