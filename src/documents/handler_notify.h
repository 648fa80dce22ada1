// Base of every document object: a reference count and a counted list of
// listeners that are told about changes.
#pragma once

#include <atomic>
#include <list>

#include "documents/doc_events.h"

class Vx_HandlerNotify {
public:
    // One registered listener; a listener added twice is stored once with
    // count 2.
    struct ListenerEntry {
        Vx_Event* listener;
        int count;
    };
    using ListenerList = std::list<ListenerEntry>;

    Vx_HandlerNotify() = default;
    Vx_HandlerNotify(const Vx_HandlerNotify&) = delete;
    Vx_HandlerNotify& operator=(const Vx_HandlerNotify&) = delete;
    virtual ~Vx_HandlerNotify();

    // Puts the notification cursor in its idle place and returns the list.
    virtual const ListenerList& BeginNotify();
    virtual int GetRefCount() const;
    // Takes one more reference and returns this object.
    virtual Vx_HandlerNotify* AddRef();
    // True when the listener was new; a listener already present only has
    // its count increased (and false is returned).
    virtual bool AddListener(Vx_Event* listener);
    // Decrements the listener's count; true when that removed the entry.
    // Safe to call from inside a notification, for the listener being called
    // or for any other one.
    virtual bool RemoveListener(Vx_Event* listener);
    // Drops one reference. When it was the last one the object is deleted;
    // true then. The caller must not touch the object after a true result.
    virtual bool Release();

protected:
    // Calls `call` for every listener in order. A listener may remove itself
    // or others while it is being called: every listener still registered is
    // called once.
    template <class Call>
    void NotifyListeners(Call call);

    // Calls OnDocChanged(sender) on every listener that implements the
    // interface `Listener` (Vx_DocEvent or Vx_eDocEvent).
    template <class Listener, class Sender>
    void NotifyDocChanged(Sender* sender) {
        NotifyListeners([sender](Vx_Event* event) {
            if (auto* listener = dynamic_cast<Listener*>(event)) listener->OnDocChanged(sender);
        });
    }

private:
    std::atomic<int> m_refCount{0};
    ListenerList m_listeners;
    ListenerList::iterator m_notifyCursor = m_listeners.end();
    bool m_cursorMoved = false;  // RemoveListener moved the cursor on
};

template <class Call>
void Vx_HandlerNotify::NotifyListeners(Call call) {
    m_notifyCursor = m_listeners.begin();
    while (m_notifyCursor != m_listeners.end()) {
        m_cursorMoved = false;
        call(m_notifyCursor->listener);
        // RemoveListener moves the cursor on when it removes the entry under
        // it; a nested notification leaves it at the end.
        if (!m_cursorMoved && m_notifyCursor != m_listeners.end()) ++m_notifyCursor;
    }
}
