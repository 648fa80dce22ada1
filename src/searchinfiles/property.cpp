// The property bag of a search in files.
#include "searchinfiles/property.h"

// Both getters use find because operator[] would insert missing names and cannot run on a const
// map.
wxString Vx_Property::GetString(const wxString& name, const wxString& defaultValue) const {
    auto it = m_values.find(name);
    return it == m_values.end() ? defaultValue : it->second;
}

bool Vx_Property::GetBool(const wxString& name, bool defaultValue) const {
    auto it = m_values.find(name);
    // A stored "true" or empty text gives false, even when defaultValue is true.
    return it == m_values.end() ? defaultValue : it->second == "1";
}

void Vx_Property::SetString(const wxString& name, const wxString& value) { m_values[name] = value; }

void Vx_Property::SetBool(const wxString& name, bool value) { m_values[name] = value ? "1" : "0"; }

void Vx_Property::SetProperties(const Vx_Property& other) {
    // Assignment replaces a value already here; insert would keep the old one.
    for (const auto& entry : other.m_values) m_values[entry.first] = entry.second;
}
