// Fuzz target: loading a settings document from arbitrary bytes, then reading
// and writing through the cursor, must never crash.
#include <unistd.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <string>

#include "config/config.h"
#include "config/history_list.h"

namespace {
// Path of the one scratch file that every input overwrites. It is empty until SetUp has run, which
// is how the entry point knows to call it.
std::string g_path;

void SetUp() {
    static wxInitializer initializer;
    char pattern[] = "/tmp/vxfuzz-config-XXXXXX";
    // mkstemp creates the file and fills in the X's of pattern in place, so the descriptor can be
    // closed at once and the file reopened by name.
    int fd = mkstemp(pattern);
    if (fd >= 0) ::close(fd);
    g_path = pattern;
    wxLog::EnableLogging(false);
    SetUpXmlReading();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (g_path.empty()) SetUp();
    FILE* file = std::fopen(g_path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    // Closing flushes the bytes to disk, which has to happen before Create reads the same path.
    std::fclose(file);

    auto config = Vx_Config::Create(wxString::FromUTF8(g_path), "Vexmir", 1);
    config->SetPath("/MainFrame");
    config->ReadInt("WindowLeft", 0);
    config->ReadBool("Maximize", false);
    config->ReadDouble("Zoom", 1.0);
    config->ReadColour("Back", wxColour());
    config->GetPath();
    config->SetPath("/RecentFiles");
    HistoryList history(9);
    history.Load(*config);
    history.Save(*config);
    config->FindPath("/CaretPos/data", "caretpos", "0");
    config->Clear(false);
    config->ToXml();
    // Opens the same path through the other entry point, where a null result is acceptable.
    if (auto existing = Vx_Config::OpenExisting(wxString::FromUTF8(g_path), "Vexmir", -1)) existing->ToXml();
    return 0;
}
