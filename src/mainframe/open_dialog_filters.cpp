// File-type filters of the file dialogs.
#include "mainframe/open_dialog_filters.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/tokenzr.h>

// The pair ("C files", "*.c,*.h") alone gives "C files(*.c;*.h)|*.c;*.h|All files (*.*)|*.*".
wxString MakeFilterString(const FileTypeFilters& filters) {
    wxString result;
    for (const auto& [description, rawPatterns] : filters) {
        wxString patterns = rawPatterns;
        patterns.Replace(",", ";");
        if (!result.empty()) result += "|";
        result += description + "(" + patterns + ")|" + patterns;
    }
    // This entry must stay last: its index is then the number of pairs, which ChooseFilterIndex
    // returns when nothing matches.
    if (!result.empty()) result += "|" + _("All files (*.*)|*.*");
    return result;
}

int ChooseFilterIndex(const FileTypeFilters& filters, const wxString& dottedExtension) {
    const wxString extension = dottedExtension.Lower();
    for (size_t i = 0; i < filters.size(); ++i) {
        wxString patterns = filters[i].second;
        patterns.Replace(",", ";");
        wxStringTokenizer tokens(patterns, ";");
        while (tokens.HasMoreTokens()) {
            // Both sides are lowered because the match is case-sensitive. The false matters: with
            // true, a text starting with a dot, such as ".cpp", would never match "*.cpp".
            if (wxMatchWild(tokens.GetNextToken().Lower(), extension, false)) return static_cast<int>(i);
        }
    }
    return static_cast<int>(filters.size());
}

FileTypeFilters GetSyntaxFileFilters() {
    // The syntax package lists no syntaxes yet, so there are no filters.
    return {};
}

DialogFilters MakeDialogFilters(const wxString& startPath) {
    const FileTypeFilters filters = GetSyntaxFileFilters();
    DialogFilters result;
    result.wildcard = MakeFilterString(filters);
    if (result.wildcard.empty()) {
        result.wildcard = wxFileSelectorDefaultWildcardStr;
        return result;
    }
    const wxString extension = wxFileName(startPath).GetExt();
    // GetExt drops the dot that the patterns need, so it is put back; "a.txt" is looked up as
    // ".txt".
    result.index = ChooseFilterIndex(filters, extension.empty() ? "" : "." + extension);
    return result;
}

wxArrayString GetChosenPaths(const wxFileDialog& dialog) {
    wxArrayString paths;
    // GetPath may not be asked of a dialog with wxFD_MULTIPLE, hence the two ways.
    if (dialog.HasFlag(wxFD_MULTIPLE))
        dialog.GetPaths(paths);
    else
        paths.Add(dialog.GetPath());
    wxArrayString chosen;
    for (const wxString& path : paths)
        if (!path.empty()) chosen.Add(path);
    if (chosen.empty()) {
        // The qualified name bypasses the platform's override and reads the path kept in the base
        // class. The result can still be empty.
        dialog.wxFileDialogBase::GetPaths(paths);
        for (const wxString& path : paths)
            if (!path.empty()) chosen.Add(path);
    }
    return chosen;
}
