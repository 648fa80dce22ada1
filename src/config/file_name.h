// File names on Linux are strings of bytes, not of characters: old disks and
// archives hold Latin-1 names that are not valid UTF-8. Vx_FileNameConv turns
// name bytes into a wxString and back without loss, and is installed as the
// toolkit's file-name converter, so that every place where a name crosses
// between the system and the program (open, stat, directory listings, file
// dialogs, the settings) uses the same mapping.
//
// Valid UTF-8 becomes its characters. A byte b that is not part of a valid
// sequence becomes the private-use code point U+100000 + b (the toolkit's own
// convention for such bytes), and is written back as that byte. A valid
// sequence that itself encodes U+100080..U+1000FF is taken byte by byte, so
// that it cannot be mistaken for a stray byte on the way back.
#pragma once

#include <wx/strconv.h>
#include <wx/string.h>

#include <string>

class Vx_FileNameConv : public wxMBConv {
public:
    size_t ToWChar(wchar_t* dst, size_t dstLen, const char* src, size_t srcLen = wxNO_LEN) const override;
    size_t FromWChar(char* dst, size_t dstLen, const wchar_t* src, size_t srcLen = wxNO_LEN) const override;
    size_t GetMBNulLen() const override { return 1; }
    wxMBConv* Clone() const override { return new Vx_FileNameConv; }
};

// The program's file-name converter.
Vx_FileNameConv& FileNameConv();
// Makes the toolkit convert file names with FileNameConv(). Called once at
// start-up, after the toolkit has set up its own converters.
void InstallFileNameConv();

// The bytes of a file name, for system calls.
std::string FileNameToBytes(const wxString& name);
// The file name of these bytes.
wxString FileNameFromBytes(const char* bytes, size_t length);
inline wxString FileNameFromBytes(const std::string& bytes) {
    return FileNameFromBytes(bytes.data(), bytes.size());
}
// The name as it is shown to the user: bytes that form no character appear
// as the replacement character U+FFFD. Never used to reach the file.
wxString FileNameForDisplay(const wxString& name);
// The name as a message box shows it: FileNameLabel, and a name longer
// than maxLength characters shortened in the middle with "…", keeping the
// start of the path and, where it fits, the whole file name, so that no box
// grows wider than the screen.
wxString FileNameForMessage(const wxString& name, size_t maxLength = 100);
// The name as a label of one line (lists, tabs, titles, captions): as
// FileNameForDisplay, and control characters (a newline in a name) appear
// as their symbols of the control pictures block.
wxString FileNameLabel(const wxString& name);
