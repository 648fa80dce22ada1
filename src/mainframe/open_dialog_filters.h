// The file-type filters of the Open and Save dialogs, built from the syntax
// package's (description, patterns) pairs.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <utility>
#include <vector>

using FileTypeFilters = std::vector<std::pair<wxString, wxString>>;

// "desc(patterns)|patterns|..." with "," turned into ";", followed by
// "|All files (*.*)|*.*" when there is any pair; empty otherwise.
wxString MakeFilterString(const FileTypeFilters& filters);
// The index of the first pair one of whose patterns matches the extension
// (with its dot, in lower case); the number of pairs when none does.
int ChooseFilterIndex(const FileTypeFilters& filters, const wxString& dottedExtension);
// The filters of the current syntax package.
FileTypeFilters GetSyntaxFileFilters();

// What a file dialog gets from the syntax package's filters: the wildcard
// text (the toolkit's default when there are no filters) and the index to
// select for the start path's extension (-1: leave the default).
struct DialogFilters {
    wxString wildcard;
    int index = -1;
};
DialogFilters MakeDialogFilters(const wxString& startPath);

class wxFileDialog;
// The paths chosen in a file dialog that answered OK. The GTK chooser reports
// nothing when the dialog was answered without being shown (the toolkit's
// dialog testing sets the path directly); the dialog's own record is used then.
wxArrayString GetChosenPaths(const wxFileDialog& dialog);
