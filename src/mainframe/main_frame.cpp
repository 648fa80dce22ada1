// The main window.
#include "mainframe/main_frame.h"

#include "config/config.h"

Vx_MainFrame::Vx_MainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                           const wxSize& size, long style)
    : wxFrame(parent, id, title, position, size, style) {
    LoadSettings();
}

Vx_MainFrame::~Vx_MainFrame() = default;

wxBEGIN_EVENT_TABLE(Vx_MainFrame, wxFrame)
    EVT_CLOSE(Vx_MainFrame::OnClose)
wxEND_EVENT_TABLE()

void Vx_MainFrame::OpenFile(const wxString& path, bool validate) {
    if (!path.empty()) m_openedPaths.Add(path);
}

void Vx_MainFrame::OpenHandOffText(const wxString& text) {
    wxString path;
    for (wxUniChar c : text) {
        if (c == 0) break;
        if (c == '|') {
            OpenFile(path, true);
            path.clear();
        } else {
            path += c;
        }
    }
}

void Vx_MainFrame::LoadSettings() {}

void Vx_MainFrame::SaveSettings() {
    if (!g_config) return;
    g_config->SetPath("/MainFrame");
    g_config->WriteBool("Maximize", IsMaximized());
    wxPoint position = GetPosition();
    wxSize size = GetSize();
    g_config->WriteInt("WindowLeft", position.x);
    g_config->WriteInt("WindowTop", position.y);
    g_config->WriteInt("WindowWidth", size.x);
    g_config->WriteInt("WindowHeight", size.y);
}

void Vx_MainFrame::OnClose(wxCloseEvent& event) {
    SaveSettings();
    Destroy();
}
