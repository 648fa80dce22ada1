// Vx_eTextFormatDoc: turns a file into text and text into a file. It stands
// on an editable document (Vx_eDoc), decides its encoding (asked for or
// detected), recognises a byte-order mark and the first line ending, and
// hands out the decoded text: as wxString chunks (ReadText) or, faster, as
// the editor's UTF-8 bytes (ReadEditorBytes, see encodings/editor_bytes.h).
// Saving encodes text into a temporary file that replaces the target only
// when every byte was written (SafeFileWriter). GUI thread only.
//
// Typical load:
//     Vx_eTextFormatDoc loader;
//     if (!loader.Open(path, requestedEncoding)) ...;   // "" = detect
//     encoding = loader.GetEncoding(); ending = loader.GetLineEnding();
//     mark = loader.GetMarkLength() != 0;
//     loader.Rewind();
//     std::string bytes;
//     while (loader.ReadEditorBytes(bytes)) AppendToEditor(bytes);
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>

#include "documents/edoc.h"
#include "documents/handler_notify.h"
#include "documents/line_iterator.h"
#include "encodings/editor_bytes.h"
#include "encodings/encoding_converter.h"

class Vx_eTextFormatDoc;

// The listener a Vx_eTextFormatDoc registers on its document: after every
// load it sets (or detects) the encoding and the line ending, then tells the
// owner's own listeners.
class Vx_eTextFormatDocNotify : public Vx_eDocEvent {
public:
    explicit Vx_eTextFormatDocNotify(Vx_eTextFormatDoc* owner) : m_owner(owner) {}
    void OnDocChanged(Vx_eDoc* doc) override;

    wxString m_encodingName;  // requested; empty = detect
    Vx_eTextFormatDoc* m_owner;
};

// What a save function did.
enum class SaveTextResult {
    kOk = 0,
    kWriteFailed = 1,   // the file could not be written; it is unchanged
    kNotEncodable = 2,  // strict: a character has no bytes in the encoding
};

// What went wrong in a save, for the message the caller shows.
struct SaveTextDetails {
    wxString message;        // the writer's sentence for a write failure
    int error = 0;           // errno of a write failure
    uint64_t badOffset = 0;  // kNotEncodable: character index (text) or byte offset (editor bytes)
    char32_t badChar = 0;    // kNotEncodable: the character
};

class Vx_eTextFormatDoc : public Vx_HandlerNotify {
public:
    // listener 0: the object makes its own (the editor always passes 0).
    explicit Vx_eTextFormatDoc(Vx_eTextFormatDocNotify* listener = nullptr);
    ~Vx_eTextFormatDoc() override;

    // Searches the first line ending from the document start (noting a
    // byte-order mark on the way) and returns it (LineEnding::kNone when
    // there is none); an empty document gives LineEnding::kCrLf.
    virtual LineEnding DetectLineEnding();
    // Attaches a document (the old one is released at once), detects the
    // encoding when asked, then the line ending, which is returned.
    virtual LineEnding SetDoc(Vx_eDoc* doc, bool detect);
    virtual Vx_eDoc* GetDoc() const { return m_doc; }
    // Detaches the document first when this drops the last reference.
    bool Release() override;

    // Loads the file into the attached document (a new Vx_eDocument when
    // none is attached). encodingName empty: detect from the first
    // kDetectionSampleSize bytes; unknown names give the catalogue's default
    // entry. False (and
    // nothing changed) when the file cannot be opened.
    bool Open(const wxString& fileName, const wxString& encodingName);

    // Catalogue name of the encoding in use (upper case).
    wxString GetEncoding() const { return m_converter->GetName(); }
    int GetEncodingIndex() const { return m_converter->GetIndex(); }
    LineEnding GetLineEnding() const { return m_lineEnding; }
    // Bytes of the byte-order mark at the start, 0 when there is none.
    int GetMarkLength() const { return m_markLength; }

    // Goes back to the first character after the mark.
    void Rewind();
    // Empties text and appends up to 5120 decoded characters from the
    // cursor; an empty text means the end.
    void ReadText(wxString& text);
    // Empties bytes and fills it with the editor bytes of the next piece of
    // the file (about 1 MiB of it); false, with bytes empty, at the end.
    // Reads on from Rewind independently of ReadText.
    bool ReadEditorBytes(std::string& bytes);

    // Switches the converter to the named encoding (nothing happens when it
    // is the current one); the line ending is searched again when asked.
    void SetEncoding(const wxString& name, bool detectLineEnding);
    // Detects the encoding of the attached document (the current encoding
    // is the fallback).
    void DetectEncoding();

    // Encodes length characters of text (line ends as they are) into the
    // file through a temporary file beside it. A character the encoding
    // cannot hold: strict -> SaveTextResult::kNotEncodable with the file unchanged,
    // otherwise "?" in its place. writeMark puts a byte-order mark before
    // the text in UTF-8, UTF-16 and UTF-32 (never UTF-7).
    static SaveTextResult SaveTextToFile(const wxString& fileName, const wxString& text, size_t length,
                                         const wxString& encodingName, bool writeMark, bool strict,
                                         SaveTextDetails* details = nullptr);
    // The same for the editor's UTF-8 bytes (editor_bytes.h): saved as UTF-8
    // they are written as they are.
    static SaveTextResult SaveEditorBytesToFile(const wxString& fileName, const char* bytes, size_t length,
                                                const wxString& encodingName, bool writeMark, bool strict,
                                                SaveTextDetails* details = nullptr);

    static constexpr size_t kTextChunk = 5120;

private:
    friend class Vx_eTextFormatDocNotify;
    void NotifyOwnListeners() { NotifyDocChanged<Vx_eDocEvent>(m_doc); }
    void SetConverter(std::unique_ptr<EncodingConverter> converter);
    void ResetReadState();

    Vx_eTextFormatDocNotify* m_listener = nullptr;
    std::unique_ptr<Vx_eTextFormatDocNotify> m_ownListener;
    LineEnding m_lineEnding = LineEnding::kNone;
    Vx_eDoc* m_doc = nullptr;
    struct FirstLine {
        uint64_t start = 0;
        int64_t length = -1;   // negative until the line end was searched
        int endingLength = 0;  // code units of the line ending
    } m_firstLine;
    // The document's own converter (decoding state included), never shared.
    std::unique_ptr<EncodingConverter> m_converter;
    int m_markLength = 0;

    // ReadEditorBytes state.
    std::unique_ptr<EditorBytesDecoder> m_editorDecoder;
    uint64_t m_readPosition = 0;
    bool m_readFinished = false;
};
