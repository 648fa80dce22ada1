// The settings document: an XML document with a cursor. Values live in
// attributes of elements addressed by slash-separated paths; longer texts live
// in CDATA children. The application keeps one, g_config, which belongs to the
// GUI thread: a worker takes a copy of the values it needs before it starts.
//
// Readers and writers of the settings reach a path through Vx_ConfigPath,
// which puts the cursor back where it was when it goes, so that no caller
// finds the cursor somewhere another one left it:
//
//     bool single = Vx_ConfigPath(*g_config, "/Application")->ReadBool("SingleInstance", true);
//     {
//         Vx_ConfigPath recent(config, "/RecentFiles");
//         history.Load(config);  // reads the children of /RecentFiles
//     }
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

#include <memory>

class TiXmlDocument;
class TiXmlElement;
class Vx_Config;

// A position in a list of like children. Zero-initialised by the caller; it
// restarts when used with another document.
struct Vx_ConfigIterator {
    Vx_Config* owner = nullptr;
    TiXmlElement* element = nullptr;
};

// Makes every XML document of the process keep the white space of its text
// ("a  b" stays "a  b"). The parser's mode is process-wide: this runs once at
// start-up, before any document is parsed.
void SetUpXmlReading();

class Vx_Config {
public:
    // A document in memory: declaration, root with version "1", no file name.
    explicit Vx_Config(const wxString& rootName);
    virtual ~Vx_Config();
    Vx_Config(const Vx_Config&) = delete;
    Vx_Config& operator=(const Vx_Config&) = delete;

    // Opens the file or builds a fresh document; true only when the file was
    // read with a matching root and version. A document is always delivered.
    // A file that was there but could not be used is copied to "<file>.bak"
    // when the fresh document is first saved over it. Only a regular file is
    // read: anything else (a FIFO, a device) gives the fresh document at once,
    // gets no backup, and is never written (saving to it fails).
    static bool Load(std::unique_ptr<Vx_Config>& document, const wxString& fileName, const wxString& rootName,
                     int version);
    static std::unique_ptr<Vx_Config> Create(const wxString& fileName, const wxString& rootName, int version);
    // Null unless the file parses, has the root and (version >= 0) the version.
    static std::unique_ptr<Vx_Config> OpenExisting(const wxString& fileName, const wxString& rootName,
                                                   int version);

    // Writes the document to its file through the safe writer.
    bool Save();
    bool SaveAs(const wxString& fileName);
    const wxString& GetFileName() const { return m_fileName; }
    // The XML text as it would be saved.
    std::string ToXml() const;

    int GetVersion() const;
    int SetVersion(int version);

    // Navigation.
    Vx_Config& SetPath(const wxString& path);
    bool HasPath(const wxString& path) const;
    bool GoTo(const wxString& path);
    wxString GetPath() const;
    bool FindPath(const wxString& path, const wxString& attribute, const wxString& value);
    void SetPathWithAttribute(const wxString& path, const wxString& attribute, const wxString& value);
    void SetCurrent(const Vx_ConfigIterator& iterator, bool parent);
    // The cursor's element as a position to come back to.
    Vx_ConfigIterator CurrentElement() { return Vx_ConfigIterator{this, m_current}; }

    // Values on the cursor's element.
    wxString ReadString(const wxString& name, const wxString& defaultValue) const;
    void WriteString(const wxString& name, const wxString& value);
    int ReadInt(const wxString& name, int defaultValue) const;
    void WriteInt(const wxString& name, int value);
    bool ReadBool(const wxString& name, bool defaultValue) const;
    void WriteBool(const wxString& name, bool value);
    double ReadDouble(const wxString& name, double defaultValue) const;
    void WriteDouble(const wxString& name, double value);
    wxColour ReadColour(const wxString& name, const wxColour& defaultValue) const;
    void WriteColour(const wxString& name, const wxColour& value);
    bool HasAttribute(const wxString& name) const;
    void RemoveAttribute(const wxString& name);
    void CopyAttribute(const Vx_Config& other, const wxString& name);

    // Texts (CDATA children).
    void WriteText(const wxString& childName, const wxString& text, bool skipEmpty);
    bool ReadText(const wxString& childName, wxString& text) const;
    wxString ReadText(const wxString& childName, const wxString& defaultValue) const;

    // Lists of like children of the cursor.
    bool NextChild(const wxString& name, Vx_ConfigIterator& iterator);
    bool NextChildText(const wxString& name, wxString& text, Vx_ConfigIterator& iterator);
    bool AppendChild(const wxString& name, Vx_ConfigIterator& iterator);
    bool AppendTextChild(const wxString& name, const wxString& text, Vx_ConfigIterator& iterator, bool cdata);
    void RemoveChildren(const wxString& name);
    void ClearChildren() { RemoveChildren(wxString()); }
    void Clear(bool whole);

private:
    friend class Vx_ConfigPath;
    Vx_Config();
    void BuildFresh(const wxString& rootName);
    TiXmlElement* Resolve(TiXmlElement* start, const wxString& path, bool create, bool* resolved) const;
    const char* Attribute(const wxString& name) const;

    wxString m_fileName;
    std::unique_ptr<TiXmlDocument> m_document;
    TiXmlElement* m_root = nullptr;
    TiXmlElement* m_current = nullptr;
    bool m_hadByteOrderMark = false;
    // The file that was there could not be used: keep a copy before replacing it.
    bool m_backupBeforeSave = false;
};

// The cursor of a settings document on a path (made when missing) for the life
// of this object; afterwards the cursor is back on the element it was on. The
// code inside must not remove that outer element.
class Vx_ConfigPath {
public:
    Vx_ConfigPath(Vx_Config& config, const wxString& path);
    // The cursor on an element found by a child walk (of this document).
    Vx_ConfigPath(Vx_Config& config, const Vx_ConfigIterator& element);
    ~Vx_ConfigPath();
    Vx_ConfigPath(const Vx_ConfigPath&) = delete;
    Vx_ConfigPath& operator=(const Vx_ConfigPath&) = delete;

    Vx_Config* operator->() const { return &m_config; }
    Vx_Config& operator*() const { return m_config; }

private:
    Vx_Config& m_config;
    TiXmlElement* m_previous;
};

// The application's settings document, created at start-up.
extern Vx_Config* g_config;
// The application name: settings root, window title tail, catalogue name.
extern const wxString g_appName;
