// Checks a pattern against the rules of the editor component's own regular
// expressions before it is searched for: the component answers a pattern it
// cannot compile exactly as it answers one that matches nothing, so a user
// would never learn that the pattern itself is wrong.
#pragma once

#include <wx/string.h>

#include <string>

// Why the component cannot compile the UTF-8 pattern (for example
// "missing ]"), or an empty text when it can. matchCase is the search's
// "match case" option: without it every character takes more room in the
// compiled pattern, so the length limit comes sooner.
wxString CheckEditorRegex(const std::string& pattern, bool matchCase);
