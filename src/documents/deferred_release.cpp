// The process-wide list of documents waiting to be deleted, and the thread
// that deletes them.
#include "documents/deferred_release.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "documents/handler_notify.h"

namespace {

// More pending documents than this start a release thread.
constexpr size_t kStartThreshold = 5;

struct ReleaseState {
    std::mutex lock;                      // guards everything below
    std::condition_variable threadEnded;  // signalled when the thread leaves
    std::deque<Vx_HandlerNotify*> pending;
    Vx_TheRelease* thread = nullptr;       // the running release thread
    std::vector<Vx_TheRelease*> finished;  // ended threads not yet joined
    int threadStarts = 0;
};

// Joins and deletes threads that have left their loop (they need no lock to
// finish, so this is quick and must run outside the lock).
void JoinFinished(std::vector<Vx_TheRelease*>& finished) {
    for (Vx_TheRelease* thread : finished) {
        thread->Wait();
        delete thread;
    }
    finished.clear();
}

// Never destroyed: a release thread may still be leaving while static
// objects are torn down at exit.
ReleaseState& State() {
    static ReleaseState* state = new ReleaseState;
    return *state;
}

bool InitDeferredRelease() { return true; }
void ExitDeferredRelease() { ReleaseAllPending(); }

}  // namespace

wxThread::ExitCode Vx_TheRelease::Entry() {
    ReleaseState& state = State();
    for (;;) {
        Vx_HandlerNotify* document;
        {
            std::lock_guard<std::mutex> guard(state.lock);
            if (state.pending.empty()) {
                if (state.thread == this) state.thread = nullptr;
                state.finished.push_back(this);
                state.threadEnded.notify_all();
                return static_cast<ExitCode>(0);
            }
            document = state.pending.front();
            state.pending.pop_front();
        }
        // Outside the lock: a destructor may queue further documents.
        delete document;
    }
}

void QueueRelease(Vx_HandlerNotify* document) {
    if (!document) return;
    ReleaseState& state = State();
    std::vector<Vx_TheRelease*> finished;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        state.pending.push_back(document);
        if (state.thread || state.pending.size() <= kStartThreshold) return;
        finished.swap(state.finished);
        // The new thread waits for this lock before it looks at the list,
        // so the pointer is set before it can clear it.
        auto* thread = new Vx_TheRelease;
        if (thread->Run() == wxTHREAD_NO_ERROR) {
            state.thread = thread;
            ++state.threadStarts;
        } else {
            delete thread;
        }
    }
    JoinFinished(finished);
}

void ReleaseAllPending() {
    ReleaseState& state = State();
    std::unique_lock<std::mutex> guard(state.lock);
    for (;;) {
        // Deleting under the lock would deadlock on a destructor that queues
        // another document, so the list is taken out first.
        while (!state.pending.empty()) {
            std::deque<Vx_HandlerNotify*> batch;
            batch.swap(state.pending);
            guard.unlock();
            for (Vx_HandlerNotify* document : batch) delete document;
            guard.lock();
        }
        // A release thread may still be deleting the document it took; wait
        // for it unless this is that thread.
        if (!state.thread || wxThread::This() == state.thread) break;
        state.threadEnded.wait(guard);
    }
    std::vector<Vx_TheRelease*> finished;
    finished.swap(state.finished);
    guard.unlock();
    JoinFinished(finished);
}

InitEntry* DeferredReleaseInitEntry() {
    static InitEntry entry = [] {
        InitEntry e;
        e.init = InitDeferredRelease;
        e.exit = ExitDeferredRelease;
        return e;
    }();
    return &entry;
}

int ReleaseThreadStarts() {
    ReleaseState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.threadStarts;
}
