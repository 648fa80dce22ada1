// Vx_Property: a bag of named texts through which the find dialog and the
// main window configure a search in files. Booleans are stored as "1" and
// "0"; only "1" reads as true.
#pragma once

#include <wx/string.h>

#include <map>

class Vx_Property {
public:
    virtual ~Vx_Property() = default;

    wxString GetString(const wxString& name, const wxString& defaultValue = wxString()) const;
    // A missing property gives the default; a present one is true only as "1".
    bool GetBool(const wxString& name, bool defaultValue = false) const;
    void SetString(const wxString& name, const wxString& value);
    void SetBool(const wxString& name, bool value);
    bool HasProperty(const wxString& name) const { return m_values.count(name) != 0; }
    // Takes every property of the other bag (others are kept).
    void SetProperties(const Vx_Property& other);

private:
    std::map<wxString, wxString> m_values;
};

// The property names of a search in files.
namespace SearchProperty {
constexpr const char* kFindString = "FindString";
constexpr const char* kShowInformation = "ShowInformation";
constexpr const char* kSearchPath = "SearchPath";
constexpr const char* kExcludeMask = "ExcludeMask";
constexpr const char* kIncludeMask = "IncludeMask";
constexpr const char* kRegEx = "RegEx";
constexpr const char* kMatchCase = "MatchCase";
constexpr const char* kMatchWord = "MatchWord";
constexpr const char* kMatchWordStart = "MatchWordStart";
constexpr const char* kSubDir = "SubDir";
constexpr const char* kSearchHidden = "SearchHidden";
constexpr const char* kThreadSearch = "ThreadSearch";
}  // namespace SearchProperty
