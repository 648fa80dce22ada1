// Listener interfaces of the document objects: a document tells the objects
// registered on it (Vx_HandlerNotify::AddListener) that its content changed.
#pragma once

class Vx_Doc;
class Vx_eDoc;

// Virtual base shared by every listener interface, so that one object may
// implement several of them and still be registered as one listener.
class Vx_ListenerBase {
public:
    virtual ~Vx_ListenerBase() = default;
};

// Base of the listener interfaces; documents store their listeners as this.
class Vx_Event : public virtual Vx_ListenerBase {
public:
    ~Vx_Event() override = default;
};

// Listener of a read-side document: called after a file was opened into it.
class Vx_DocEvent : public Vx_Event {
public:
    virtual void OnDocChanged(Vx_Doc* doc) = 0;
};

// Listener of an editable document: called after a file was loaded into it.
class Vx_eDocEvent : public Vx_Event {
public:
    virtual void OnDocChanged(Vx_eDoc* doc) = 0;
};
