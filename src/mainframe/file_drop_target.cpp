// Dropping files on the main window and its editors.
#include "mainframe/file_drop_target.h"

#include <wx/stc/stc.h>

bool Vx_eFileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) {
    for (const wxString& file : files) m_open(file);
    return true;
}

Vx_eEditorDropTarget::Vx_eEditorDropTarget(wxStyledTextCtrl* editor,
                                           std::function<void(const wxString&)> open)
    : m_editor(editor), m_open(std::move(open)) {
    m_data = new wxDataObjectComposite;
    m_files = new wxFileDataObject;
    m_text = new wxTextDataObject;
    m_data->Add(m_files, true);
    m_data->Add(m_text);
    SetDataObject(m_data);
}

wxDragResult Vx_eEditorDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult def) {
    return m_editor->DoDragEnter(x, y, def);
}

wxDragResult Vx_eEditorDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult def) {
    return m_editor->DoDragOver(x, y, def);
}

void Vx_eEditorDropTarget::OnLeave() { m_editor->DoDragLeave(); }

wxDragResult Vx_eEditorDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult def) {
    if (!GetData()) return wxDragNone;
    if (m_data->GetReceivedFormat().GetType() == wxDF_FILENAME) {
        // Copy first: opening may replace this editor's drop target.
        const wxArrayString files = m_files->GetFilenames();
        for (const wxString& file : files) m_open(file);
        return wxDragCopy;
    }
    return m_editor->DoDropText(x, y, m_text->GetText()) ? def : wxDragNone;
}
