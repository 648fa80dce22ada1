// Fuzz target: a style sheet read from arbitrary bytes: its default styles
// and groups, resolving names through them, and style records written to a
// settings document reading back the same.
//
// Build and run: scripts/fuzz.sh fuzz_syntax_style [seconds]
#include <vector>

#include "fuzz_syntax_files.h"
#include "syntax/style_attr.h"
#include "syntax/syntax_style.h"

namespace {

bool Same(const Vx_StyleAttr& a, const Vx_StyleAttr& b) {
    return a.m_fg == b.m_fg && a.m_bg == b.m_bg && a.m_fontName == b.m_fontName &&
           a.m_fontFamily == b.m_fontFamily && a.m_fontStyle == b.m_fontStyle &&
           a.m_fontSize == b.m_fontSize && a.m_letterCase == b.m_letterCase && a.m_eolFill == b.m_eolFill;
}

// The names of the Dict children of the cursor element.
std::vector<wxString> DictNames(Vx_Config& config) {
    std::vector<wxString> names;
    Vx_ConfigIterator it;
    while (config.NextChild("Dict", it) && names.size() < 64) {
        Vx_ConfigPath dict(config, it);
        names.push_back(config.ReadString("name", wxString()));
    }
    return names;
}

void CheckRoundTrip(const Vx_StyleAttr& record) {
    Vx_Config document("Root");
    {
        Vx_ConfigPath at(document, "/Style");
        record.WriteAttributes(document);
    }
    Vx_StyleAttr read;
    read.ReadAttributes(*Vx_ConfigPath(document, "/Style"));
    vxfuzz::Check(Same(record, read));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vxfuzz::PathOf("style.xml");
    if (!vxfuzz::WriteFile(path, data, size)) return 0;

    Vx_SyntaxStyle sheet(wxString::FromUTF8(path), "Given");
    if (!sheet.Load()) {
        vxfuzz::Check(!sheet.IsLoaded() && sheet.GetName() == "Given");
        return 0;
    }
    Vx_Config& document = *sheet.GetConfig();
    std::vector<wxString> names{"Default", "Comment", "Keyword", ""};
    if (document.HasPath("/Default")) {
        Vx_ConfigPath defaults(document, "/Default");
        for (const wxString& name : DictNames(document)) names.push_back(name);
    }
    std::vector<wxString> groups{"Cpp", ""};
    {
        Vx_ConfigPath root(document, "/");
        Vx_ConfigIterator it;
        while (document.NextChild("Style", it) && groups.size() < 16) {
            Vx_ConfigPath group(document, it);
            groups.push_back(document.ReadString("name", wxString()));
            for (const wxString& name : DictNames(document)) names.push_back(name);
        }
    }
    for (const wxString& group : groups) {
        const bool selected = sheet.SelectGroup(group);
        vxfuzz::Check(selected == (sheet.GetGroupElement() != nullptr));
        for (const wxString& name : names) {
            Vx_StyleAttr record;
            sheet.Resolve(name, record);
            CheckRoundTrip(record);
            // Resolving over a set record only replaces what the sheet sets.
            Vx_StyleAttr layered("x");
            layered.m_fontSize = 10;
            sheet.Resolve(name, layered);
            vxfuzz::Check(layered.m_fontSize >= 0 && layered.m_name == "x");
        }
    }
    return 0;
}
