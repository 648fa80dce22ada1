// Files dropped on the main window, its document notebook or an editor are
// opened one after another in the order of the dropped list.
#pragma once

#include <wx/dnd.h>

#include <functional>

class wxStyledTextCtrl;

// The paths of a dropped "text/uri-list": file URIs (with no host or
// "localhost"), percent escapes decoded to the name's bytes, which map to
// text as every file name does. Other URIs and comment lines are left out.
wxArrayString FilesFromUriList(const char* data, size_t length);

// Dropped files, read from the URI list by FilesFromUriList: the toolkit's
// own reading turns a name that is not UTF-8 into another name.
class Vx_FileDataObject : public wxFileDataObject {
public:
    using wxFileDataObject::SetData;
    bool SetData(size_t length, const void* data) override;
};

class Vx_eFileDropTarget : public wxFileDropTarget {
public:
    explicit Vx_eFileDropTarget(std::function<void(const wxArrayString&)> open);
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    std::function<void(const wxArrayString&)> m_open;
};

// The drop target of an editor: dropped files are opened as documents, dropped
// text goes into the editor as the component itself would place it. Without
// it the editor would insert the names of dropped files as text.
class Vx_eEditorDropTarget : public wxDropTarget {
public:
    Vx_eEditorDropTarget(wxStyledTextCtrl* editor, std::function<void(const wxArrayString&)> open);

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

private:
    wxStyledTextCtrl* m_editor;
    std::function<void(const wxArrayString&)> m_open;
    wxDataObjectComposite* m_data;
    wxFileDataObject* m_files;
    wxTextDataObject* m_text;
};
