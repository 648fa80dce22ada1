// The application object: start-up order, single instance, shut-down.
#pragma once

#include <wx/app.h>
#include <wx/arrstr.h>

#include <memory>

class wxLocale;
class Vx_InstanceLock;
class Vx_InstanceServer;
class Vx_MainFrame;
class Vx_InstanceJournals;
class Vx_RecoveryWatcher;
class wxModalDialogHook;

class Vx_App : public wxApp {
public:
    Vx_App();
    ~Vx_App() override;

    bool OnInit() override;
    int OnExit() override;
    // Left to right in the toolkit's "C" locale (the program shows its own
    // English texts); otherwise the toolkit's answer for the locale. The
    // toolkit would find the first by building its table of several hundred
    // languages when the first window is made.
    wxLayoutDirection GetLayoutDirection() const override;

    // Files handed over by a second start; runs on the GUI thread.
    void ReceiveHandOff(const wxString& text);
    // A termination signal (log-out, kill): writes the settings, then closes
    // the window as the user would, unless a modal dialog is up.
    void CloseOnTerminate();

private:
    // The settings document g_config, from its file or fresh.
    void LoadSettings();
    // Applies the single-instance rule: true when a running instance took
    // the files and this start is to end; otherwise listens for later starts.
    bool HandOffToRunningInstance(const wxArrayString& files);
    void InstallTerminationHandling();
    void SetUpLocale();
    Vx_MainFrame* CreateMainFrame(const wxArrayString& files);
    // Journals the frame's unsaved changes in a folder of this instance and
    // offers the journals of instances that are gone.
    void StartRecovery(Vx_MainFrame* frame);

    std::unique_ptr<Vx_InstanceLock> m_instanceLock;
    std::unique_ptr<wxLocale> m_locale;
    std::unique_ptr<Vx_InstanceServer> m_server;
    // Counts the modal dialogs that are up.
    std::unique_ptr<wxModalDialogHook> m_modalDialogs;
    std::unique_ptr<Vx_InstanceJournals> m_journals;
    std::unique_ptr<Vx_RecoveryWatcher> m_recovery;
};

wxDECLARE_APP(Vx_App);

// Set when this start handed its files to a running instance and ended: the
// process then exits with success.
extern bool g_handedOff;

// Registers the initialisers of the program's modules in their order: image
// handlers, the encoding catalogue.
void RegisterProgramInitEntries();
