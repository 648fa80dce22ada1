// Vx_TextFormatDoc: encoding and line iteration of a read-side document.
#include "documents/text_format_doc.h"

#include <wx/fontmap.h>
#include <wx/intl.h>

#include <vector>

#include "config/text_primitives.h"
#include "encodings/charset_detect.h"
#include "encodings/encoding_catalog.h"
#include "encodings/encoding_converter.h"

namespace {

// Ties an encoding to a document and hands out line iterators over the document's first segment.
// Attaching a document, or being told that it changed, leads to SetEncoding, either directly with
// a given name or through detection on a sample. SetEncoding also renews m_view, the segment that
// later iterators read. CreateLineIterator compares that view with the document before using it
// and picks the iterator by encoding.
wxString SystemEncodingName() { return wxFontMapperBase::GetEncodingName(wxLocale::GetSystemEncoding()); }

}  // namespace

Vx_TextFormatDoc::Vx_TextFormatDoc() : m_encodingName(SystemEncodingName()) {}

Vx_TextFormatDoc::~Vx_TextFormatDoc() { AttachDoc(nullptr, wxString()); }

bool Vx_TextFormatDoc::Release() {
    // This leaves m_doc null, so the destructor's own AttachDoc has no document left to let go.
    if (GetRefCount() == 1) AttachDoc(nullptr, wxString());
    return Vx_HandlerNotify::Release();
}

void Vx_TextFormatDoc::AttachDoc(Vx_Doc* doc, const wxString& encodingName) {
    // Attaching the same document again leaves its listener and reference alone and only sets the
    // encoding anew.
    if (doc != m_doc) {
        if (m_doc) {
            // The listener goes first, as the document may not outlive the Release.
            m_doc->RemoveListener(this);
            m_doc->Release();
        }
        m_doc = doc;
        if (m_doc) {
            m_doc->AddListener(this);
            m_doc->AddRef();
        }
    }
    if (!encodingName.empty())
        SetEncoding(encodingName);
    else
        DetectEncoding();
}

bool Vx_TextFormatDoc::Open(const wxString& fileName, const wxString& encodingName) {
    if (m_doc) {
        // Stored before the open, because OnDocChanged reads both. An empty name still leads to
        // detection there.
        m_explicitEncoding = true;
        m_encodingName = encodingName;
        return m_doc->Open(fileName, true);
    }
    Vx_Doc* doc = new Vx_Doc(fileName);
    AttachDoc(doc, encodingName);
    return doc->HasBuffer();
}

void Vx_TextFormatDoc::OnDocChanged(Vx_Doc* doc) {
    if (m_explicitEncoding && !m_encodingName.empty())
        SetEncoding(m_encodingName);
    else
        DetectEncoding();
}

void Vx_TextFormatDoc::SetEncoding(const wxString& name) {
    m_encodingName = name;
    // Without a document or segments the view keeps no buffer, and iterators made from it are
    // empty.
    m_view = Vx_Doc::Segment();
    if (m_doc && !m_doc->GetSegments().empty()) m_view = m_doc->GetSegments().front();
}

void Vx_TextFormatDoc::DetectEncoding() {
    wxString name = SystemEncodingName();
    if (m_doc && m_doc->GetSize() > 0) {
        std::vector<unsigned char> sample(
            static_cast<size_t>(std::min<uint64_t>(m_doc->GetSize(), kDetectionSampleSize)));
        // Fewer bytes than asked for may arrive; only those read are examined.
        uint64_t length = m_doc->ReadBytes(sample.data(), sample.size());
        // The :: is needed, as the member of the same name hides the free function.
        name = ::DetectEncoding(sample.data(), static_cast<size_t>(length), wxLocale::GetSystemEncoding());
    }
    SetEncoding(name);
}

Vx_LineFormatIterator Vx_TextFormatDoc::CreateLineIterator() {
    // A failed open or reopen empties the document and frees its buffer
    // without telling listeners: a view that no longer matches the
    // document's own segment must not be read.
    if (!m_doc || m_doc->GetSegments().empty() || m_doc->GetSegments().front().buffer != m_view.buffer)
        m_view = Vx_Doc::Segment();
    EncodingConverter converter(m_encodingName);
    if (converter.GetKind() == EncodingKind::kUtf7) {
        // UTF-7 line ends cannot be found in the bytes: decode it all first.
        wxString text;
        if (m_view.buffer && m_view.length > 0) {
            std::vector<unsigned char> bytes(static_cast<size_t>(m_view.length));
            m_view.buffer->Read(m_view.start, bytes.data(), m_view.length, true);
            converter.DecodeBytes(bytes.data(), bytes.size(), text);
        }
        // This iterator holds its own text, whereas the byte iterator below reads through the
        // document's buffer and depends on it staying alive.
        return Vx_LineFormatIterator(new Vx_TextLineIterator(text));
    }
    return Vx_LineFormatIterator(
        new Vx_DocLineIterator(m_view.buffer, m_view.start, m_view.length, m_encodingName));
}
