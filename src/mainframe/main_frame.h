// The main window.
#pragma once

#include <wx/arrstr.h>
#include <wx/frame.h>

class Vx_MainFrame : public wxFrame {
public:
    Vx_MainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                 const wxSize& size, long style);
    ~Vx_MainFrame() override;

    // Opens the file at path, or a new untitled document for an empty path.
    // validate is false only for the "New" command.
    void OpenFile(const wxString& path, bool validate);
    // Files handed over by a second start of the program: the "|"-terminated
    // paths of text, read up to a NUL; what follows the last "|" is dropped.
    void OpenHandOffText(const wxString& text);

    void LoadSettings();
    void SaveSettings();

    // Paths opened so far (until documents exist the frame only keeps them).
    const wxArrayString& GetOpenedPaths() const { return m_openedPaths; }

private:
    void OnClose(wxCloseEvent& event);

    wxArrayString m_openedPaths;

    wxDECLARE_EVENT_TABLE();
};
