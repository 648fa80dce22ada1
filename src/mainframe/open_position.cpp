// Caret positions travelling with the files to open.
#include "mainframe/open_position.h"

#include <climits>

int ParsePositionNumber(const wxString& text) {
    long long value = 0;
    if (text.empty()) return 0;
    if (!text.ToLongLong(&value)) {
        // Only digits, too many for any type: a number past every end.
        for (const wxUniChar c : text)
            if (c < '0' || c > '9') return 0;
        return INT_MAX;
    }
    if (value < 0) return 0;
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

wxString MakeOpenPositionEntry(int line, int column) { return wxString::Format("+%d:%d", line, column); }

bool ParseOpenPositionEntry(const wxString& entry, int& line, int& column) {
    if (entry.empty() || entry[0] != '+') return false;
    const wxString numbers = entry.substr(1);
    line = ParsePositionNumber(numbers.BeforeFirst(':'));
    column = ParsePositionNumber(numbers.AfterFirst(':'));
    return true;
}
