// The application object: how the program comes up and goes down.
#include "app/app.h"

#include <unistd.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/uilocale.h>
#include <wx/utils.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/app_log.h"
#include "app/command_line.h"
#include "app/instance_channel.h"
#include "app/message_catalogs.h"
#include "app/recovery_watcher.h"
#include "app/terminate_signal.h"
#include "app/toolkit_environment.h"
#include "app/window_placement.h"
#include "config/app_paths.h"
#include "config/config.h"
#include "config/file_name.h"
#include "config/init_entry.h"
#include "config/text_locale.h"
#include "mainframe/main_frame.h"
#include "searchinfiles/search_in_files.h"
#include "syntax/syntax_theme_package.h"

bool g_handedOff = false;

namespace {

// How long a second start tries to reach the running one before it starts as
// a normal instance with its files.
constexpr int kHandOffTimeoutMs = 5000;

// How long the end of the program waits for a search in files that its
// page let go.
constexpr int kSearchExitWaitMs = 1000;

std::unique_ptr<Vx_Config> g_configOwner;

// Counts the modal dialogs that are up: message boxes, questions, file
// dialogs. Each runs in a function that is still waiting for its answer, and
// often lives on that function's stack.
class ModalDialogCounter : public wxModalDialogHook {
public:
    bool AnyOpen() const { return m_open > 0; }

protected:
    int Enter(wxDialog*) override {
        ++m_open;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {
        if (m_open > 0) --m_open;
    }

private:
    int m_open = 0;
};

}  // namespace

Vx_App::Vx_App() = default;
Vx_App::~Vx_App() = default;

wxLayoutDirection Vx_App::GetLayoutDirection() const {
    // Without a catalogue the toolkit's locale stays the "C" one, which it
    // lays out left to right.
    if (wxUILocale::GetCurrent().GetLocaleId().GetName().IsSameAs("C", false)) return wxLayout_LeftToRight;
    return wxApp::GetLayoutDirection();
}

void Vx_App::CloseOnTerminate() {
    // The desktop asks a program to end with SIGTERM (log-out, kill), and
    // kills it when it has not ended a while later. The settings and the
    // journals of unsaved changes reach the disk first, so that the open
    // files, the histories and the typing survive that even when the window
    // does not close.
    if (m_recovery) m_recovery->SyncNow();
    if (MainWindowIsUp()) Vx_MainFrame::Get()->SaveSettings();
    if (g_config) g_config->Save();
    // A modal dialog is up (the request arrived through its event loop):
    // closing the window would delete the dialog under the code waiting for
    // its answer. The request is refused, as the window refuses it during
    // its own questions.
    auto* dialogs = static_cast<ModalDialogCounter*>(m_modalDialogs.get());
    if (dialogs && dialogs->AnyOpen()) return;
    // Otherwise the window closes as if the user closed it, so that nothing
    // unsaved goes unasked.
    if (GetTopWindow())
        GetTopWindow()->Close(false);
    else
        ExitMainLoop();
}

bool Vx_App::OnInit() {
    RestoreToolkitEnvironment();
    m_locale.reset();
    SetAppName(g_appName);
    // Every file name from here on, the settings file's first, maps its
    // bytes without loss; XML text keeps its white space.
    InstallFileNameConv();
    SetUpXmlReading();
    wxArrayString files;
    GetCommandLineFiles(argc, argv.GetArguments(), files);

    // Messages wait for the main window; none is shown after it closed.
    delete wxLog::SetActiveTarget(new Vx_AppLog(MainWindowIsUp));

    LoadSettings();
    if (HandOffToRunningInstance(files)) return false;
    InstallTerminationHandling();
    SetUpLocale();
    SetUpTextLocale();
    // Read when first needed: at the latest once the window is up.
    Vx_SyntaxThemePackage::DeferPackageList(*g_config);
    RunInitEntries();
    Vx_MainFrame* frame = CreateMainFrame(files);
    if (!frame) return false;
    // Once the window is up and the files of the command line are open:
    // nothing can be typed before, and the window comes up no later.
    frame->CallAfter([this, frame] { StartRecovery(frame); });
    return true;
}

void Vx_App::StartRecovery(Vx_MainFrame* frame) {
    // Off only by choice (a benchmark compares the cost of typing without).
    if (!Vx_ConfigPath(*g_config, "/Application")->ReadBool("RecoveryJournals", true)) return;
    auto journals = std::make_unique<Vx_InstanceJournals>();
    std::string reason;
    if (!journals->Create(RecoveryRoot(), reason)) {
        wxLogWarning(_("Unsaved changes cannot be kept for recovery after a crash: %s"),
                     wxString(reason.c_str(), *wxConvFileName));
        return;
    }
    m_journals = std::move(journals);
    m_recovery = std::make_unique<Vx_RecoveryWatcher>(frame, m_journals->Folder());
    OfferRecovery(frame, m_recovery.get(), m_journals->Root(), m_journals->Folder());
}

void Vx_App::LoadSettings() {
    g_configOwner = Vx_Config::Create(GetSettingsFileName(), g_appName, 1);
    g_config = g_configOwner.get();
}

bool Vx_App::HandOffToRunningInstance(const wxArrayString& files) {
    m_instanceLock.reset();
    const bool singleInstance = Vx_ConfigPath(*g_config, "/Application")->ReadBool("SingleInstance", true);
    if (!singleInstance) return false;
    // The folder is checked (and made) once for the lock and the socket.
    const std::string folder = HandOffFolder();
    const std::string socketPath = HandOffSocketPath(folder);
    m_instanceLock = std::make_unique<Vx_InstanceLock>();
    if (m_instanceLock->Acquire(folder) == Vx_InstanceLock::State::kHeldByAnother) {
        m_instanceLock.reset();
        // A path the hand-off text cannot carry would reach the running
        // instance split in two: such a start runs on its own instead.
        if (CanHandOff(files) &&
            SendToRunningInstance(socketPath, MakeHandOffText(files), kHandOffTimeoutMs)) {
            g_handedOff = true;
            return true;
        }
        // Nobody answered: run as a normal instance rather than drop the files.
    }
    m_server = std::make_unique<Vx_InstanceServer>([](const wxString& text) {
        if (wxTheApp) wxTheApp->CallAfter([text] { wxGetApp().ReceiveHandOff(text); });
    });
    if (socketPath.empty() || !m_server->Start(socketPath)) m_server.reset();
    return false;
}

void Vx_App::InstallTerminationHandling() {
    // From here on a termination signal closes the window like the user would.
    m_modalDialogs = std::make_unique<ModalDialogCounter>();
    m_modalDialogs->Register();
    InstallTerminateHandler([] { wxGetApp().CloseOnTerminate(); });
}

void Vx_App::SetUpLocale() {
    wxLogNull noLog;
    m_locale =
        SetUpMessageCatalogs(Vx_ConfigPath(*g_config, "/Application")->ReadString("language", wxString()));
}

Vx_MainFrame* Vx_App::CreateMainFrame(const wxArrayString& files) {
    bool maximize;
    int left, top, width, height;
    {
        Vx_ConfigPath placement(*g_config, "/MainFrame");
        maximize = g_config->ReadBool("Maximize", false);
        left = g_config->ReadInt("WindowLeft", 0);
        top = g_config->ReadInt("WindowTop", 0);
        width = g_config->ReadInt("WindowWidth", 0);
        height = g_config->ReadInt("WindowHeight", 0);
    }
    wxPoint position = wxDefaultPosition;
    wxSize size = wxDefaultSize;
    if (!maximize) {
        if (int64_t(left) + width > 0 && int64_t(top) + height > 0 && width > 0 && height > 0) {
            // The displays may have changed since (a laptop undocked): the
            // window is shown on one of the current ones. The stored values
            // stay until the window closes and stores where it is then.
            size_t primary = 0;
            const wxRect shown =
                FitToWorkAreas(wxRect(left, top, width, height), CurrentWorkAreas(primary), primary);
            position = shown.GetPosition();
            size = shown.GetSize();
        }
    }
    auto* frame =
        new Vx_MainFrame(nullptr, 1, g_appName, position, size, wxDEFAULT_FRAME_STYLE & ~wxCLIP_CHILDREN);
    // A few files open before the window shows; many open after it, part
    // by part.
    frame->OpenCommandLineFiles(files);
    SetTopWindow(frame);
    if (maximize) frame->Maximize(true);
    frame->Show(true);
    return frame;
}

void Vx_App::ReceiveHandOff(const wxString& text) {
    auto* frame = wxDynamicCast(GetTopWindow(), Vx_MainFrame);
    if (!frame) return;
    if (!frame->IsIconized()) frame->Raise();
    frame->OpenHandOffText(text);
}

int Vx_App::OnExit() {
    // Stop listening first: nothing may arrive while the program goes down.
    RemoveTerminateHandler();
    m_modalDialogs.reset();
    m_server.reset();
    m_instanceLock.reset();
    // Every document was saved or given up when the window closed: the
    // folder of journals goes, unless one was left for the next start.
    m_recovery.reset();
    if (m_journals) m_journals->Close();
    m_journals.reset();
    if (g_config) g_config->Save();
    // A search in files let go by its page (inside a slow read or a long
    // match) still reads the encoding catalogue and the toolkit's statics:
    // it gets a moment to end, and when it has not, the program ends
    // without freeing anything, once everything is written.
    const bool searchesEnded = WaitForSearchWorkers(kSearchExitWaitMs);
    if (searchesEnded) RunExitEntries();
    Vx_SyntaxThemePackage::SavePackagesAndDestroy();
    m_locale.reset();
    if (!searchesEnded) {
        fflush(nullptr);
        _exit(0);
    }
    return wxApp::OnExit();
}
