// Vx_TextFormatDoc: the read-side text layer. It listens to a Vx_Doc,
// decides the encoding (given by the caller or detected from the first
// kDetectionSampleSize bytes) and hands out line iterators. The search opens one file after the
// other through it; one stack per thread.
#pragma once

#include <wx/string.h>

#include "documents/doc.h"
#include "documents/handler_notify.h"
#include "documents/line_iterator.h"

class Vx_TextFormatDoc : public Vx_HandlerNotify, public Vx_DocEvent {
public:
    Vx_TextFormatDoc();
    ~Vx_TextFormatDoc() override;

    // The attached document was (re)opened: the encoding is set again (an
    // explicit one) or detected.
    void OnDocChanged(Vx_Doc* doc) override;
    // Detaches the document first when this drops the last reference.
    bool Release() override;

    // Attaches a document (a reference and this listener are held on it; the
    // old one is let go). A non-empty encoding name
    // is taken as it is; an empty one starts detection.
    void AttachDoc(Vx_Doc* doc, const wxString& encodingName);
    // Opens a file through the attached document (a new one when none is
    // attached). An empty encoding name means: detect.
    bool Open(const wxString& fileName, const wxString& encodingName);
    // Takes the encoding name and rebuilds the view over the document.
    void SetEncoding(const wxString& name);
    // Detects the encoding of the attached document; the system's encoding
    // when it is empty or nothing is attached.
    void DetectEncoding();
    wxString GetEncoding() const { return m_encodingName; }
    Vx_Doc* GetDoc() const { return m_doc; }

    // Lines of the document in its encoding; valid until the next Open.
    Vx_LineFormatIterator CreateLineIterator();

private:
    Vx_Doc* m_doc = nullptr;
    wxString m_encodingName;
    bool m_explicitEncoding = false;
    Vx_Doc::Segment m_view;
};
