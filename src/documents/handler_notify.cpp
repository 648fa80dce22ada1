// Reference count, listener list and release of the document objects.
#include "documents/handler_notify.h"

#include <algorithm>

Vx_HandlerNotify::~Vx_HandlerNotify() = default;

const Vx_HandlerNotify::ListenerList& Vx_HandlerNotify::BeginNotify() {
    m_notifyCursor = m_listeners.end();
    return m_listeners;
}

int Vx_HandlerNotify::GetRefCount() const { return m_refCount.load(); }

Vx_HandlerNotify* Vx_HandlerNotify::AddRef() {
    ++m_refCount;
    return this;
}

bool Vx_HandlerNotify::AddListener(Vx_Event* listener) {
    if (!listener) return false;
    for (ListenerEntry& entry : m_listeners) {
        if (entry.listener == listener) {
            ++entry.count;
            return false;
        }
    }
    m_listeners.push_back({listener, 1});
    return true;
}

bool Vx_HandlerNotify::RemoveListener(Vx_Event* listener) {
    auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                           [listener](const ListenerEntry& entry) { return entry.listener == listener; });
    if (it == m_listeners.end()) return false;
    if (--it->count > 0) return false;
    if (it == m_notifyCursor) {
        m_notifyCursor = m_listeners.erase(it);
        m_cursorMoved = true;
    } else {
        m_listeners.erase(it);
    }
    return true;
}

bool Vx_HandlerNotify::Release() {
    // A release without a reference (an object that lives on the stack or as
    // a member) must not drive the count negative or delete the object.
    int count = m_refCount.load();
    do {
        if (count <= 0) return false;
    } while (!m_refCount.compare_exchange_weak(count, count - 1));
    if (count != 1) return false;
    delete this;
    return true;
}
