// Fuzz target: a syntax theme package read from arbitrary bytes, then its
// lists, defaults, file-name look-ups, syntax history and writing it back.
// The syntax and style files it names are whatever the bytes say (mostly
// missing), so choosing a syntax and its style sheet is exercised as well.
//
// Build and run: scripts/fuzz.sh fuzz_syntax_package [seconds]
#include <vector>

#include "config/history_list.h"
#include "fuzz_syntax_files.h"
#include "syntax/syntax_theme_package.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vxfuzz::PathOf("package.xml");
    if (!vxfuzz::WriteFile(path, data, size)) return 0;

    Vx_SyntaxThemePackage package(wxString::FromUTF8(path), "Fuzz");
    if (!package.Load(false)) return 0;
    const int syntaxes = package.GetSyntaxCount();
    const int styles = package.GetStyleCount();
    for (int i = 0; i < syntaxes; ++i) {
        const Vx_SyntaxDef* syntax = package.GetSyntax(i);
        vxfuzz::Check(syntax != nullptr);
        vxfuzz::Check(package.FindSyntaxByName(syntax->GetName()) >= i);
    }
    for (int i = 0; i < styles; ++i)
        vxfuzz::Check(package.FindStyleByName(package.GetStyle(i)->GetName()) >= i);
    vxfuzz::Check(package.GetSyntax(syntaxes) == nullptr && package.GetStyle(-1) == nullptr);
    vxfuzz::Check(package.GetDefaultSyntax() != nullptr && package.GetDefaultStyle() != nullptr);
    package.GetDefaultStyleName();

    for (const char* name : {"/x/main.cpp", "/x/Makefile", "", "/home/u/.bashrc", "a"}) {
        const int found = package.FindSyntaxForFile(name);
        vxfuzz::Check(found == package.GetDefaultSyntaxIndex() || package.GetSyntax(found) != nullptr);
    }
    std::vector<std::pair<wxString, wxString>> pairs;
    vxfuzz::Check(package.ListSyntaxesForFile(pairs, wxString(), true) == static_cast<int>(pairs.size()));
    package.ListSyntaxesForFile(pairs, "/x/main.cpp", false);

    // Choosing syntaxes reads the files the package names (only the first
    // few: each is a file read).
    for (int i = -1; i < std::min(syntaxes, 3); ++i) {
        int syntax = i, style = i;
        package.ResolveSyntax(syntax, style, false);
        vxfuzz::Check(style == -1 || package.GetStyle(style) != nullptr);
    }
    package.GetSyntaxOptions(*package.GetDefaultSyntax());

    HistoryList history(9);
    package.LoadSyntaxHistory(history);
    vxfuzz::Check(history.GetCount() <= 9);
    for (size_t i = 0; i < history.GetCount(); ++i)
        vxfuzz::Check(package.GetSyntax(history.GetKey(i)) != nullptr);
    package.SaveSyntaxHistory(history);
    package.Save();

    // What was written reads back with the same lists.
    Vx_SyntaxThemePackage again(wxString::FromUTF8(path), "Fuzz");
    if (again.Load(true)) {
        vxfuzz::Check(again.GetSyntaxCount() == syntaxes);
        vxfuzz::Check(again.GetStyleCount() == styles);
    }
    return 0;
}
