// Vx_eTextFormatDoc: loading text from an editable document and saving text.
#include "documents/etext_format_doc.h"

#include <algorithm>
#include <vector>

#include "config/safe_file_writer.h"
#include "config/text_primitives.h"
#include "documents/edocument.h"
#include "encodings/charset_detect.h"
#include "encodings/encoding_catalog.h"

namespace {

// The document's cursor as a decoder's byte source.
class CursorSource : public ByteSource {
public:
    explicit CursorSource(Vx_eDoc* doc) : m_doc(doc) {}
    // Decoding through this source moves the document's own cursor, so GetPosition tells how many
    // bytes a character took.
    uint8_t ReadByte() override { return m_doc->ReadByte(); }
    bool PeekByte(int k, uint8_t& byte) override {
        unsigned char value = 0;
        bool found = m_doc->PeekByte(static_cast<unsigned>(k), value);
        byte = value;
        return found;
    }
    void Skip(int n) override { m_doc->Skip(static_cast<unsigned>(n)); }

private:
    // Borrowed; the source is made on the stack for a single call.
    Vx_eDoc* m_doc;
};

// Input taken per round by ReadEditorBytes, tested before each chunk, so the last chunk may
// overshoot it.
constexpr size_t kEditorPiece = 1 << 20;
// SaveTextToFile collects encoded bytes until at least this many are waiting, then writes them.
constexpr size_t kWriteBlock = 1024;

}  // namespace

// Runs after each load. A name already set is applied as it is; otherwise the encoding is detected
// and its name stored, so that a later load straight into the document reuses it. The encoding
// must be settled before the line ending, which is searched in code units of that encoding.
void Vx_eTextFormatDocNotify::OnDocChanged(Vx_eDoc* doc) {
    if (!m_encodingName.empty()) {
        m_owner->SetEncoding(m_encodingName, false);
    } else {
        m_owner->DetectEncoding();
        m_encodingName = m_owner->GetEncoding();
    }
    m_owner->m_lineEnding = m_owner->DetectLineEnding();
    m_owner->NotifyOwnListeners();
}

Vx_eTextFormatDoc::Vx_eTextFormatDoc(Vx_eTextFormatDocNotify* listener)
    : m_converter(std::make_unique<EncodingConverter>(GetDefaultEncodingIndex())) {
    if (!listener) {
        m_ownListener = std::make_unique<Vx_eTextFormatDocNotify>(this);
        listener = m_ownListener.get();
    }
    // A listener passed in stays the caller's; m_ownListener is filled just when none was given.
    m_listener = listener;
}

// Runs before the members are destroyed, so the listener is off the document while m_ownListener
// still exists.
Vx_eTextFormatDoc::~Vx_eTextFormatDoc() { SetDoc(nullptr, false); }

bool Vx_eTextFormatDoc::Release() {
    // Gives up the document as soon as the last reference goes, even if this object is deleted
    // later.
    if (GetRefCount() == 1) SetDoc(nullptr, false);
    return Vx_HandlerNotify::Release();
}

// Setting the same document again leaves the listener and the reference alone but still repeats
// the detection. With a null document the previous line ending is kept and returned.
LineEnding Vx_eTextFormatDoc::SetDoc(Vx_eDoc* doc, bool detect) {
    if (doc != m_doc) {
        if (m_doc) {
            // Must precede Release, which may drop the last reference to the old document.
            m_doc->RemoveListener(m_listener);
            m_doc->Release();
        }
        m_doc = doc;
        if (m_doc) {
            m_doc->AddListener(m_listener);
            m_doc->AddRef();
        }
    }
    if (detect) DetectEncoding();
    m_lineEnding = DetectLineEnding();
    return m_lineEnding;
}

bool Vx_eTextFormatDoc::Open(const wxString& fileName, const wxString& encodingName) {
    if (!m_doc) SetDoc(new Vx_eDocument, false);
    wxString previous = m_listener->m_encodingName;
    // Load tells the listener before it returns, and OnDocChanged reads this name, so it has to be
    // set first. An empty name asks for detection.
    m_listener->m_encodingName = encodingName;
    if (!m_doc->Load(fileName)) {
        // The old content is still loaded, so its encoding name goes back for the next load.
        m_listener->m_encodingName = previous;
        return false;
    }
    return true;
}

void Vx_eTextFormatDoc::SetConverter(std::unique_ptr<EncodingConverter> converter) {
    m_converter = std::move(converter);
    // The read state belongs to the replaced converter, including an editor decoder built from its
    // index.
    ResetReadState();
}

void Vx_eTextFormatDoc::ResetReadState() {
    m_converter->ResetState();
    m_editorDecoder.reset();
    // Byte reading starts behind the byte order mark. The document's cursor is not touched here;
    // Rewind moves it.
    m_readPosition = static_cast<uint64_t>(m_markLength);
    m_readFinished = false;
}

void Vx_eTextFormatDoc::SetEncoding(const wxString& name, bool detectLineEnding) {
    // Names are compared without regard to case. An equal name keeps the converter and the read
    // state, and also skips the line ending search.
    if (name.Lower() == m_converter->GetName().Lower()) return;
    SetConverter(std::make_unique<EncodingConverter>(name));
    if (detectLineEnding) m_lineEnding = DetectLineEnding();
}

void Vx_eTextFormatDoc::DetectEncoding() {
    // An empty document gives nothing to judge by, so the current encoding stays.
    if (!m_doc || m_doc->GetSize() == 0) return;
    std::vector<unsigned char> sample(
        static_cast<size_t>(std::min<uint64_t>(m_doc->GetSize(), kDetectionSampleSize)));
    // ReadBytes leaves the cursor where it is, so sampling does not disturb a reader.
    uint64_t length = m_doc->ReadBytes(sample.data(), sample.size());
    SetEncoding(::DetectEncoding(sample.data(), static_cast<size_t>(length), m_converter->GetValue()), false);
}

// Besides returning the first line end found, this sets m_markLength and the first line's data and
// resets reading. On a document with content the cursor is moved, so call it before reading, not
// in the middle.
LineEnding Vx_eTextFormatDoc::DetectLineEnding() {
    // Cleared before ResetReadState, which copies it into the read position.
    m_markLength = 0;
    if (!m_doc) return m_lineEnding;
    ResetReadState();
    if (m_doc->GetSize() == 0) return LineEnding::kCrLf;

    m_doc->Rewind();
    m_doc->SetPosition(0);
    m_firstLine = FirstLine();
    const EncodingKind kind = m_converter->GetKind();
    const uint64_t size = m_doc->GetSize();

    // UTF-7 can hold a line end inside a base64 run, so raw bytes cannot be searched; the text is
    // decoded first and the search done on characters.
    if (kind == EncodingKind::kUtf7) {
        wxString text;
        for (wxString piece; ReadText(piece), !piece.empty();) text += piece;
        size_t at = text.find_first_of("\r\n");
        m_doc->Rewind();
        m_doc->SetPosition(0);
        if (at == wxString::npos) return LineEnding::kNone;
        if (text[at] == '\n') return LineEnding::kLf;
        // For "a", CR, LF the match is at 1 and text[2] is LF, giving kCrLf. A CR as the last
        // character counts as kCr.
        return at + 1 < text.length() && text[at + 1] == '\n' ? LineEnding::kCrLf : LineEnding::kCr;
    }

    if (HasByteOrderMark(kind)) {
        CursorSource source(m_doc);
        if (m_converter->Decode(source) == kByteOrderMarkChar) {
            // The position was labelled 0 at the start, so it now equals the mark's length in
            // bytes: 3 for UTF-8, 2 for UTF-16.
            m_markLength = static_cast<int>(m_doc->GetPosition());
            m_firstLine.start = static_cast<uint64_t>(m_markLength);
        } else {
            // The decoded character was text, so the cursor goes back to let the search see it.
            m_doc->Rewind();
            m_doc->SetPosition(0);
        }
        // Drops whatever the trial decode left in the converter.
        m_converter->ResetState();
    }
    m_readPosition = static_cast<uint64_t>(m_markLength);

    // Search the first line end in code units of the encoding.
    const int width = CodeUnitWidth(kind);
    const bool little = IsLittleEndianKind(kind);
    auto readUnit = [&](char32_t& unit) -> bool {
        // An incomplete unit at the end of the document ends the search; ReadByte would fill the
        // gap with zeros.
        if (m_doc->GetPosition() + static_cast<uint64_t>(width) > size) return false;
        unsigned char bytes[4];
        for (int k = 0; k < width; ++k) bytes[k] = m_doc->ReadByte();
        if (width == 1) {
            // Line ends are compared as characters, so single-byte codes go through the
            // converter's mapping; other encodings with one-byte units compare the raw byte.
            unit = kind == EncodingKind::kSingleByte ? m_converter->SingleByte(bytes[0]) : bytes[0];
        } else {
            unit = 0;
            // Puts the least significant byte first whatever the byte order: big-endian 00 0A
            // takes bytes[1] = 0A for the low bits and bytes[0] for the high ones, giving 0x0A.
            for (int k = 0; k < width; ++k)
                unit |= static_cast<char32_t>(bytes[little ? k : width - 1 - k]) << (8 * k);
        }
        return true;
    };
    char32_t unit = 0;
    LineEnding ending = LineEnding::kNone;
    while (readUnit(unit)) {
        if (unit == '\n') {
            ending = LineEnding::kLf;
            m_firstLine.endingLength = 1;
            break;
        }
        if (unit == '\r') {
            char32_t next = 0;
            // A CR alone does not decide; the unit after it tells CR LF from a single CR.
            if (readUnit(next) && next == '\n') {
                ending = LineEnding::kCrLf;
                m_firstLine.endingLength = 2;
            } else {
                ending = LineEnding::kCr;
                m_firstLine.endingLength = 1;
            }
            break;
        }
    }
    uint64_t stop = m_doc->GetPosition();
    // The length is in bytes while endingLength counts code units, hence the factor. UTF-16 text
    // with a 2-byte mark followed by "ab", CR, LF stops at 10: 10 - 2 - 2 * 2 = 4.
    m_firstLine.length = static_cast<int64_t>(stop - m_firstLine.start) - m_firstLine.endingLength * width;
    if (m_firstLine.length < 0) m_firstLine.length = 0;
    // Undoes the search's reading and leaves the cursor behind the mark, ready for ReadText.
    Rewind();
    return ending;
}

void Vx_eTextFormatDoc::Rewind() {
    ResetReadState();
    if (!m_doc) return;
    m_doc->Rewind();
    m_doc->SetPosition(0);
    // Steps over the mark found by the last DetectLineEnding, so the mark is not handed out as
    // text.
    for (int i = 0; i < m_markLength; ++i) m_doc->ReadByte();
    m_doc->SetPosition(static_cast<uint64_t>(m_markLength));
}

// Returns the next run of text from the cursor, at most kTextChunk characters except for UTF-7; an
// empty result means the end. The end test compares GetPosition with the size, so positions must
// be labelled from the document's start, as Rewind does.
void Vx_eTextFormatDoc::ReadText(wxString& text) {
    text.clear();
    if (!m_doc) return;
    const uint64_t size = m_doc->GetSize();
    // The whole rest is decoded in one go, so no base64 run is cut at a chunk border.
    if (m_converter->GetKind() == EncodingKind::kUtf7) {
        std::string bytes;
        while (m_doc->GetPosition() < size) bytes.push_back(static_cast<char>(m_doc->ReadByte()));
        m_converter->DecodeBytes(bytes.data(), bytes.size(), text);
        return;
    }
    CursorSource source(m_doc);
    wchar_t chunk[kTextChunk];
    size_t count = 0;
    while (count < kTextChunk && m_doc->GetPosition() < size)
        chunk[count++] = static_cast<wchar_t>(m_converter->Decode(source));
    text.assign(chunk, count);
}

// Reads by m_readPosition straight from the buffers, independent of the cursor that ReadText uses.
// Returns true as long as it delivers bytes; the call that reaches the end may still deliver some.
bool Vx_eTextFormatDoc::ReadEditorBytes(std::string& bytes) {
    bytes.clear();
    if (!m_doc || m_readFinished) return false;
    // Built on first use and kept across calls, so its state carries over from chunk to chunk
    // until ResetReadState drops it.
    if (!m_editorDecoder) m_editorDecoder = std::make_unique<EditorBytesDecoder>(m_converter->GetIndex());
    const std::vector<Vx_eDoc::Piece>& pieces = m_doc->GetPieces();
    // A round may take input without yielding output, so it repeats; an empty result therefore
    // means the end.
    while (bytes.empty() && !m_readFinished) {
        size_t consumed = 0;
        while (consumed < kEditorPiece) {
            // The piece holding the read position, and a chunk of it.
            uint64_t offset = m_readPosition;
            const Vx_eDoc::Piece* piece = nullptr;
            // With pieces of 10 and 5 bytes, read position 12 lands in the second piece at offset
            // 2.
            for (const Vx_eDoc::Piece& candidate : pieces) {
                if (offset < candidate.length) {
                    piece = &candidate;
                    break;
                }
                offset -= candidate.length;
            }
            // Either the position is past the last piece or the piece has no buffer behind it.
            if (!piece || !piece->buffer) {
                m_readFinished = true;
                break;
            }
            uint64_t pos = piece->start + offset;
            const unsigned char* data = nullptr;
            uint64_t count = piece->buffer->GetChunk(pos, data);
            // The block may go on with bytes that lie outside this piece.
            count = std::min(count, piece->length - offset);
            if (count == 0 || !data) {  // the file shrank under us
                m_readFinished = true;
                break;
            }
            m_editorDecoder->Append(data, static_cast<size_t>(count), bytes);
            // Progress is counted in document bytes, because GetChunk has overwritten pos with an
            // offset inside the block.
            m_readPosition += count;
            consumed += static_cast<size_t>(count);
        }
        // Finish runs once per pass, since m_readFinished turns away later calls until the state
        // is reset.
        if (m_readFinished) m_editorDecoder->Finish(bytes);
    }
    return !bytes.empty();
}

// ---------------------------------------------------------------------------
// Saving

namespace {

SaveTextResult WriteFailed(SafeFileWriter& writer, SaveTextDetails* details) {
    if (details) {
        // Read before Discard, so nothing the clean-up does can alter what is reported.
        details->error = writer.Error();
        details->message = writer.ErrorMessage();
    }
    writer.Discard();
    return SaveTextResult::kWriteFailed;
}

SaveTextResult NotEncodable(SafeFileWriter& writer, SaveTextDetails* details, uint64_t offset, char32_t c) {
    if (details) {
        // The unit depends on the caller: SaveTextToFile passes an index into its text,
        // SaveEditorBytesToFile the encoder's own offset.
        details->badOffset = offset;
        details->badChar = c;
    }
    writer.Discard();
    return SaveTextResult::kNotEncodable;
}

}  // namespace

SaveTextResult Vx_eTextFormatDoc::SaveTextToFile(const wxString& fileName, const wxString& text,
                                                 size_t length, const wxString& encodingName, bool writeMark,
                                                 bool strict, SaveTextDetails* details) {
    // Each exit before a successful Commit goes through WriteFailed or NotEncodable, and both
    // discard the writer.
    SafeFileWriter writer(fileName);
    if (!writer.Open()) return WriteFailed(writer, details);
    EncodingConverter converter(encodingName);
    length = std::min(length, text.length());
    std::string bytes;
    size_t badIndex = 0;
    // Encoded as a whole in one call. This branch passes true where the other passes strict, and
    // does not look at writeMark.
    if (converter.GetKind() == EncodingKind::kUtf7) {
        if (!converter.EncodeText(text, 0, length, bytes, true, &badIndex))
            return NotEncodable(writer, details, badIndex, static_cast<char32_t>(text[badIndex].GetValue()));
        if (!writer.Write(bytes)) return WriteFailed(writer, details);
    } else {
        if (writeMark) bytes = converter.ByteOrderMark();
        const size_t block = 4096;
        // 10000 characters are encoded as 4096, 4096 and 1808. Output adds up in bytes behind the
        // mark, and a short remainder is carried into the next round.
        for (size_t start = 0; start < length; start += block) {
            size_t count = std::min(block, length - start);
            if (!converter.EncodeText(text, start, count, bytes, strict, &badIndex))
                return NotEncodable(writer, details, badIndex,
                                    static_cast<char32_t>(text[badIndex].GetValue()));
            if (bytes.size() >= kWriteBlock) {
                if (!writer.Write(bytes)) return WriteFailed(writer, details);
                bytes.clear();
            }
        }
        // Writes the remainder; for an empty text with writeMark that is the mark alone.
        if (!bytes.empty() && !writer.Write(bytes)) return WriteFailed(writer, details);
    }
    if (!writer.Commit()) return WriteFailed(writer, details);
    return SaveTextResult::kOk;
}

SaveTextResult Vx_eTextFormatDoc::SaveEditorBytesToFile(const wxString& fileName, const char* data,
                                                        size_t length, const wxString& encodingName,
                                                        bool writeMark, bool strict,
                                                        SaveTextDetails* details) {
    SafeFileWriter writer(fileName);
    if (!writer.Open()) return WriteFailed(writer, details);
    EditorBytesEncoder encoder(encodingName, strict);
    std::string bytes;
    if (writeMark) bytes = encoder.Converter().ByteOrderMark();
    // In this branch strict has no effect, as the data does not pass through the encoder.
    if (encoder.Converter().GetKind() == EncodingKind::kUtf8) {
        // Editor bytes are UTF-8 already: written as they are.
        if (!bytes.empty() && !writer.Write(bytes)) return WriteFailed(writer, details);
        if (length > 0 && !writer.Write(data, length)) return WriteFailed(writer, details);
    } else {
        const size_t block = 1 << 20;
        // A block border can fall inside a multi-byte character, so one encoder serves all blocks
        // and the end is declared just once, by Finish.
        for (size_t start = 0; start < length; start += block) {
            if (!encoder.Append(data + start, std::min(block, length - start), bytes))
                return NotEncodable(writer, details, encoder.BadOffset(), encoder.BadChar());
            // The first write also carries the mark; bytes is emptied afterwards so that nothing
            // is written twice.
            if (!bytes.empty() && !writer.Write(bytes)) return WriteFailed(writer, details);
            bytes.clear();
        }
        // Must come before Commit: the encoder can still reject the end of the data or add output
        // here.
        if (!encoder.Finish(bytes))
            return NotEncodable(writer, details, encoder.BadOffset(), encoder.BadChar());
        // With no data at all, this is where the mark gets written.
        if (!bytes.empty() && !writer.Write(bytes)) return WriteFailed(writer, details);
    }
    if (!writer.Commit()) return WriteFailed(writer, details);
    return SaveTextResult::kOk;
}
