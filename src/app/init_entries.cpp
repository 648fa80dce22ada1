// The program's initialisers, registered in their order before the toolkit
// starts: image handlers, the encoding catalogue, deferred release.
#include <wx/image.h>

#include "app/app.h"
#include "config/init_entry.h"
#include "documents/deferred_release.h"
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
    // Exits run last first: the deferred release deletes the pending
    // documents before the catalogue is freed (converters keep their own
    // entries alive for anything deleted later).
    RegisterInitEntry(EncodingCatalogInitEntry());
    RegisterInitEntry(DeferredReleaseInitEntry());
}
