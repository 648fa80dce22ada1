// The program's initialisers, registered in their order before the toolkit
// starts: image handlers, the encoding catalogue.
#include <wx/image.h>

#include "app/app.h"
#include "config/init_entry.h"
#include "encodings/encoding_catalog.h"

namespace {

InitEntry g_imageEntry{0,
                       [] {
                           wxInitAllImageHandlers();
                           return true;
                       },
                       [] {}, nullptr};

}  // namespace

void RegisterProgramInitEntries() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterInitEntry(&g_imageEntry);
    // Converters keep their own catalogue entries alive for a document
    // deleted after the catalogue's exit.
    RegisterInitEntry(EncodingCatalogInitEntry());
}
