// Deferred release: documents whose last reference was dropped with
// Release(false) wait in a process-wide list; once more than five are pending
// a detached thread (Vx_TheRelease) deletes them, so that the caller never
// waits for a large document to be torn down. What is still pending at
// shut-down is deleted by the exit function of DeferredReleaseInitEntry().
#pragma once

#include <wx/thread.h>

#include "config/init_entry.h"

class Vx_HandlerNotify;

// The thread that empties the pending list, one document at a time, each
// deleted outside the lock. It ends when the list is empty. It is joinable,
// so that shut-down can wait until it has fully gone: a finished thread is
// joined and deleted by the next QueueRelease or ReleaseAllPending.
class Vx_TheRelease : public wxThread {
public:
    Vx_TheRelease() : wxThread(wxTHREAD_JOINABLE) {}

protected:
    ExitCode Entry() override;
};

// Hands over a document nobody uses any more. Thread-safe. Starts a release
// thread when none runs and more than five documents are pending; if the
// thread cannot be started the documents stay pending until
// ReleaseAllPending.
void QueueRelease(Vx_HandlerNotify* document);

// Deletes every pending document in list order (also those queued by the
// destructors of the deleted ones) and waits until every release thread has
// ended. Thread-safe; meant for shut-down.
void ReleaseAllPending();

// The deferred release's entry of the initialiser ring: its init does
// nothing, its exit runs ReleaseAllPending. The application registers it.
InitEntry* DeferredReleaseInitEntry();

// How many release threads were started since the program began
// (diagnostics and tests).
int ReleaseThreadStarts();
