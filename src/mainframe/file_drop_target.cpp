// Dropping files on the main window.
#include "mainframe/file_drop_target.h"

bool Vx_eFileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) {
    for (const wxString& file : files) m_open(file);
    return true;
}
