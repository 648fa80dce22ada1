// Reference counting and listener notification of the document base.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "documents/edoc.h"

namespace {

// A document whose Load only notifies its listeners.
class NotifyingDoc : public Vx_eDoc {
public:
    bool Load(const wxString&) override {
        NotifyChanged();
        return true;
    }
};

// A listener that records its calls in a shared trace and may run an action
// while it is being called.
class Recorder : public Vx_eDocEvent {
public:
    Recorder(std::string name, std::string& trace) : m_name(std::move(name)), m_trace(trace) {}
    void OnDocChanged(Vx_eDoc* doc) override {
        m_trace += m_name;
        EXPECT_NE(doc, nullptr);
        if (action) action(doc);
    }
    std::function<void(Vx_eDoc*)> action;

private:
    std::string m_name;
    std::string& m_trace;
};

// Listens to read-side documents only; an editable document must not call it.
class ReadSideListener : public Vx_DocEvent {
public:
    void OnDocChanged(Vx_Doc*) override { ++calls; }
    int calls = 0;
};

class CountedDoc : public Vx_HandlerNotify {
public:
    explicit CountedDoc(bool& deleted) : m_deleted(deleted) {}
    ~CountedDoc() override { m_deleted = true; }

private:
    bool& m_deleted;
};

struct ListenerFixture : testing::Test {
    std::string trace;
    NotifyingDoc doc;
    Recorder a{"a", trace}, b{"b", trace}, c{"c", trace};

    void AddAll() {
        doc.AddListener(&a);
        doc.AddListener(&b);
        doc.AddListener(&c);
    }
    std::string Notify() {
        trace.clear();
        doc.Load(wxEmptyString);
        return trace;
    }
};

TEST_F(ListenerFixture, ListenerAddedTwiceStaysUntilRemovedTwice) {
    EXPECT_TRUE(doc.AddListener(&a));
    EXPECT_FALSE(doc.AddListener(&a));
    EXPECT_EQ(Notify(), "a");  // stored once: called once
    EXPECT_FALSE(doc.RemoveListener(&a));
    EXPECT_EQ(Notify(), "a");
    EXPECT_TRUE(doc.RemoveListener(&a));
    EXPECT_EQ(Notify(), "");
    EXPECT_FALSE(doc.RemoveListener(&a));
    EXPECT_FALSE(doc.AddListener(nullptr));
}

TEST_F(ListenerFixture, ListenerRemovingItselfDuringNotification) {
    AddAll();
    b.action = [this](Vx_eDoc* sender) { sender->RemoveListener(&b); };
    EXPECT_EQ(Notify(), "abc");
    EXPECT_EQ(Notify(), "ac");
}

TEST_F(ListenerFixture, LastListenerRemovingItself) {
    AddAll();
    c.action = [this](Vx_eDoc* sender) { sender->RemoveListener(&c); };
    EXPECT_EQ(Notify(), "abc");
    EXPECT_EQ(Notify(), "ab");
}

TEST_F(ListenerFixture, ListenerRemovingOthersDuringNotification) {
    AddAll();
    // b takes away the listener before it and the one after it: c is not
    // called, a was called already, b is not called twice.
    b.action = [this](Vx_eDoc* sender) {
        sender->RemoveListener(&a);
        sender->RemoveListener(&c);
    };
    EXPECT_EQ(Notify(), "ab");
    EXPECT_EQ(Notify(), "b");
}

TEST_F(ListenerFixture, EveryoneRemovingItself) {
    AddAll();
    for (Recorder* r : {&a, &b, &c}) r->action = [r](Vx_eDoc* sender) { sender->RemoveListener(r); };
    EXPECT_EQ(Notify(), "abc");
    EXPECT_EQ(Notify(), "");
}

TEST_F(ListenerFixture, NestedNotificationEndsTheOuterOne) {
    AddAll();
    // A listener that loads again: the inner notification reaches everyone
    // and the outer one does not run past the end of the list.
    bool again = true;
    a.action = [&again](Vx_eDoc* sender) {
        if (again) {
            again = false;
            sender->Load(wxEmptyString);
        }
    };
    EXPECT_EQ(Notify(), "aabc");
}

TEST_F(ListenerFixture, OnlyListenersOfTheDocumentKindAreCalled) {
    ReadSideListener readSide;
    doc.AddListener(&readSide);
    doc.AddListener(&a);
    EXPECT_EQ(Notify(), "a");
    EXPECT_EQ(readSide.calls, 0);
}

TEST(HandlerNotify, ReleaseDeletesOnTheLastReferenceOnly) {
    bool deleted = false;
    auto* doc = new CountedDoc(deleted);
    EXPECT_EQ(doc->AddRef(), doc);
    doc->AddRef();
    EXPECT_EQ(doc->GetRefCount(), 2);
    EXPECT_FALSE(doc->Release());
    EXPECT_FALSE(deleted);
    EXPECT_EQ(doc->GetRefCount(), 1);
    EXPECT_TRUE(doc->Release());
    EXPECT_TRUE(deleted);
}

TEST(HandlerNotify, ReleaseWithoutReferenceChangesNothing) {
    bool deleted = false;
    CountedDoc doc(deleted);  // lives on the stack, never counted
    EXPECT_FALSE(doc.Release());
    EXPECT_FALSE(deleted);
    EXPECT_EQ(doc.GetRefCount(), 0);
}

}  // namespace
