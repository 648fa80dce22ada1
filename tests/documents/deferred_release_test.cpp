// Deferred release: the release thread, shut-down, and queueing from several
// threads at once.
#include "documents/deferred_release.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "documents/handler_notify.h"
#include "support/test_util.h"

namespace {

using namespace std::chrono_literals;

// Every test of this program may release documents in deferred mode; as the
// application's exit function does, the pending ones are deleted and the
// release threads joined once all tests have run (while the toolkit still
// lives).
class ReleaseAtEnd : public testing::Environment {
public:
    void TearDown() override { ReleaseAllPending(); }
};
testing::Environment* const g_releaseAtEnd = testing::AddGlobalTestEnvironment(new ReleaseAtEnd);

// Records who deleted which document.
struct DeletionLog {
    std::mutex lock;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::atomic<int> count{0};

    int Count() const { return count.load(); }
};

class TrackedDoc : public Vx_HandlerNotify {
public:
    TrackedDoc(DeletionLog& log, int id, int children = 0) : m_log(log), m_id(id), m_children(children) {
        AddRef();
    }
    ~TrackedDoc() override {
        {
            std::lock_guard<std::mutex> guard(m_log.lock);
            m_log.order.push_back(m_id);
            m_log.threads.push_back(std::this_thread::get_id());
        }
        ++m_log.count;
        // A document standing on others lets them go when it is deleted,
        // as a format layer releases its document.
        for (int i = 0; i < m_children; ++i) (new TrackedDoc(m_log, -(m_id * 100 + i + 1)))->Release(false);
    }

private:
    DeletionLog& m_log;
    int m_id;
    int m_children;
};

struct DeferredRelease : testing::Test {
    DeletionLog log;
    void SetUp() override { ReleaseAllPending(); }
    void TearDown() override { ReleaseAllPending(); }
};

TEST_F(DeferredRelease, SixthDocumentStartsOneThreadThatDeletesAllSix) {
    int startsBefore = ReleaseThreadStarts();
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE((new TrackedDoc(log, i))->Release(false));
    EXPECT_EQ(ReleaseThreadStarts(), startsBefore);
    EXPECT_EQ(log.Count(), 0);  // no thread: nobody deletes them

    EXPECT_TRUE((new TrackedDoc(log, 6))->Release(false));
    EXPECT_EQ(ReleaseThreadStarts(), startsBefore + 1);
    ASSERT_TRUE(vxtest::WaitFor([&] { return log.Count() == 6; }, 10s));

    std::lock_guard<std::mutex> guard(log.lock);
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    for (const auto& id : log.threads) {
        EXPECT_EQ(id, log.threads.front());  // one thread deleted them all
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST_F(DeferredRelease, ImmediateReleaseDeletesOnTheCallersThread) {
    EXPECT_TRUE((new TrackedDoc(log, 1))->Release(true));
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(log.threads[0], std::this_thread::get_id());
}

TEST_F(DeferredRelease, ShutDownDeletesWhatIsPending) {
    ResetInitEntries();
    RegisterInitEntry(DeferredReleaseInitEntry());
    ASSERT_TRUE(RunInitEntries());
    int startsBefore = ReleaseThreadStarts();
    for (int i = 1; i <= 3; ++i) (new TrackedDoc(log, i))->Release(false);
    EXPECT_EQ(log.Count(), 0);
    RunExitEntries();
    EXPECT_EQ(log.Count(), 3);
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ReleaseThreadStarts(), startsBefore);
    ResetInitEntries();
}

TEST_F(DeferredRelease, ShutDownDeletesDocumentsQueuedByDestructors) {
    // Each of the three pending documents queues two more while it is
    // deleted; deleting under the release lock would deadlock here.
    for (int i = 1; i <= 3; ++i) (new TrackedDoc(log, i, 2))->Release(false);
    ReleaseAllPending();
    EXPECT_EQ(log.Count(), 9);
}

TEST_F(DeferredRelease, ManyThreadsReleasingAtOnce) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([this, t] {
            for (int i = 0; i < kPerThread; ++i) {
                int id = t * 1000 + i;
                // Every tenth document queues one more from its destructor.
                (new TrackedDoc(log, id, i % 10 == 0 ? 1 : 0))->Release(false);
            }
        });
    }
    // Shut-down racing the workers and the release thread.
    ReleaseAllPending();
    for (auto& worker : workers) worker.join();
    ReleaseAllPending();
    EXPECT_EQ(log.Count(), kThreads * (kPerThread + kPerThread / 10));
    std::lock_guard<std::mutex> guard(log.lock);
    std::vector<int> ids = log.order;
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "a document was deleted twice";
}

}  // namespace
