// Fuzz target: a syntax definition read from arbitrary bytes, inside a fixed
// package with two style sheets: the lexer number, states and links, style
// themes, the style-sheet choice and the option sets.
//
// Build and run: scripts/fuzz.sh fuzz_syntax_def [seconds]
#include "fuzz_syntax_files.h"
#include "syntax/syntax_def.h"
#include "syntax/syntax_theme_package.h"

namespace {

// The package around the fuzzed syntax file, written once.
Vx_SyntaxThemePackage& Package() {
    static Vx_SyntaxThemePackage* package = nullptr;
    if (!package) {
        vxfuzz::WriteFile(vxfuzz::PathOf("light.xml"),
                          "<?xml version=\"1.0\" ?><VexmirSyntaxStyle version=\"1\" name=\"Light\">"
                          "<Default><Dict name=\"Comment\" fg=\"#008000\" /></Default></VexmirSyntaxStyle>");
        vxfuzz::WriteFile(
            vxfuzz::PathOf("package.xml"),
            "<?xml version=\"1.0\" ?><SyntaxThemePackage version=\"1\" name=\"P\">"
            "<SyntaxManager><Syntax filename=\"syntax.xml\" name=\"Cpp\" filemask=\"*.cpp\" />"
            "</SyntaxManager><StylesManager><Style filename=\"light.xml\" stylename=\"Light\" />"
            "<Style filename=\"dark.xml\" stylename=\"Dark\" /></StylesManager>"
            "<Options theme=\"\"><Global><Default lexname=\"Cpp\" stylename=\"Light\" /></Global>"
            "</Options></SyntaxThemePackage>");
        package = new Vx_SyntaxThemePackage(wxString::FromUTF8(vxfuzz::PathOf("package.xml")), "P");
        package->Load(false);
    }
    return *package;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Vx_SyntaxThemePackage& package = Package();
    const std::string path = vxfuzz::PathOf("syntax.xml");
    if (!vxfuzz::WriteFile(path, data, size)) return 0;

    // A definition of its own each time: the package's keeps what it loaded.
    Vx_SyntaxDef syntax(wxString::FromUTF8(path), "Cpp", "C++", "*.cpp");
    const bool loaded = syntax.Load();
    const int lexer = syntax.GetLexer();
    vxfuzz::Check(lexer >= 0);
    vxfuzz::Check(loaded || lexer == kPlainTextLexer);
    for (const auto& [name, state] : syntax.GetStates()) {
        vxfuzz::Check(!name.empty() && state.m_name == name);
        vxfuzz::Check(!state.m_link.empty());
    }
    for (const char* sheet : {"", "Light", "Dark", "Default"}) {
        const bool selected = syntax.SelectTheme(sheet);
        vxfuzz::Check(selected == (syntax.GetThemeName() == sheet && *sheet));
    }
    for (int style : {-1, 0, 1, 7}) {
        int chosen = style;
        syntax.SelectStyleSheet(package, chosen, style == 1);
        vxfuzz::Check(chosen == -1 || package.GetStyle(chosen) != nullptr);
    }
    for (const char* set : {"", "Wide"}) {
        Vx_ConfigNode node = syntax.GetOptionsNode(set);
        if (!node) continue;
        {
            Vx_ConfigPath at(*node.config, node.element);
            Vx_ConfigPath(*node.config, "View")->WriteInt("WrapMode", 1);
        }
        const int revision = syntax.GetRevision();
        vxfuzz::Check(syntax.Commit(node.config) && syntax.GetRevision() != revision &&
                      syntax.GetRevision() > 0);
    }
    vxfuzz::Check(!syntax.Commit(package.GetConfig()));
    syntax.SaveIfChanged(true);
    if (syntax.IsLoaded()) {
        Vx_SyntaxDef again(wxString::FromUTF8(path), "", "", "");
        vxfuzz::Check(again.Load());
    }
    return 0;
}
