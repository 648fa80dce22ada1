// Finding, marking and replacing in one editor: the loops that the
// find/replace dialog runs over a range. Regular expressions and plain text
// matched byte for byte go through the component's target search; plain text
// without regard to case or with word rules is matched by the Unicode rules
// (plain_text_finder.h).
// Every loop makes progress past a match of no length, so a pattern such as
// "^" or "x*" ends like any other: after such a match at p the next match is
// looked for from p on, and one found at p again counts as the same place.
#pragma once

#include <wx/string.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class PlainTextFinder;

// Told how far a long replace-all has come (0 to 1) once it has run for
// `after`; report returns false to cancel it, which leaves the text as it
// was.
struct Vx_ReplaceProgress {
    std::function<bool(double done)> report;
    std::chrono::milliseconds after{500};
};
class Vx_ScintillaCtrl;

struct Vx_SearchMatch {
    int position = -1;
    int length = 0;
    bool Found() const { return position >= 0; }
};

class Vx_EditorSearch {
public:
    // A search for text with the component's flags (wxSTC_FIND_*). A regular
    // expression is checked here; GetError tells why it cannot be used.
    // Whole word with word start is a whole word (the component takes either
    // flag as enough).
    Vx_EditorSearch(Vx_ScintillaCtrl& editor, const wxString& text, int flags);
    ~Vx_EditorSearch();
    Vx_EditorSearch(const Vx_EditorSearch&) = delete;
    Vx_EditorSearch& operator=(const Vx_EditorSearch&) = delete;

    // Why the text cannot be searched for with these flags (an invalid
    // regular expression, text the toolkit cannot convert); empty when it can
    // or when it is empty.
    static wxString CheckText(const wxString& text, int flags);

    // The text is not empty and, as a regular expression, valid.
    bool IsUsable() const { return !m_text.empty() && m_error.empty(); }
    // Why the text cannot be searched for; empty when it can (or when it is empty).
    const wxString& GetError() const { return m_error; }

    // The first match inside from..to; when from > to the search runs
    // backwards from `from` down to `to`. Moves the component's target.
    Vx_SearchMatch Find(int from, int to);

    // Puts the search marker on every line with a match (once per line) and/or
    // the search highlight on every match in start..end; returns the number of
    // matches. The selection is left alone.
    int MarkAll(int start, int end, bool bookmark, bool highlight);

    // Replaces the first match (all false) or every match (all true) in
    // start..end, searching forwards or backwards, as one undo step. The
    // replacement goes through the component's \1..\9 substitution when
    // regexSubstitution is set. start and end follow the changes in length.
    // Returns the number of replacements; nothing happens in a read-only editor.
    // The target is left on the text inserted last.
    //
    // Every match forwards is found in the text as it was, the new text is
    // built in one pass and goes into the component as one change, so that
    // millions of matches cost one edit and one undo step; the markers of
    // the lines in between stay on their lines.
    int Replace(int& start, int& end, bool forward, bool all, const wxString& replacement,
                bool regexSubstitution, const Vx_ReplaceProgress& progress = Vx_ReplaceProgress());

    // Find, except that a match of no length at `from` itself (where the
    // last one was) gives the next match one character further on.
    Vx_SearchMatch FindPastEmpty(int from, int to);

private:
    Vx_SearchMatch FindWithComponent(int from, int to);
    int ReplaceAllForward(int& start, int& end, const std::string& replacement, bool regexSubstitution,
                          const Vx_ReplaceProgress& progress);
    // The replacement with \0..\9 taken from the last regular-expression
    // match and the component's other escapes (\n, \t, \\, ...), appended to out.
    void AppendSubstitution(const std::string& replacement, const Vx_SearchMatch& match, std::string& out);
    bool KeepsWordRulesAt(const Vx_SearchMatch& match);
    // The text of low..high with the bytes around it that the word rules
    // look at: where that stretch starts (first) and its length.
    const char* TextAround(int low, int high, int& first, int& length);

    Vx_ScintillaCtrl& m_editor;
    std::string m_text;
    int m_flags;
    wxString m_error;
    std::unique_ptr<PlainTextFinder> m_finder;  // plain text by the Unicode rules
    bool m_regexWholeWord = false;              // word rules checked on the component's matches
    bool m_regexWordStart = false;
};

// Begins an undo action on the component and ends it when it goes.
class Vx_UndoAction {
public:
    explicit Vx_UndoAction(Vx_ScintillaCtrl& editor);
    ~Vx_UndoAction();
    Vx_UndoAction(const Vx_UndoAction&) = delete;
    Vx_UndoAction& operator=(const Vx_UndoAction&) = delete;

    // Find, except that a match of no length at `from` itself (where the
    // last one was) gives the next match one character further on.
    Vx_SearchMatch FindPastEmpty(int from, int to);

private:
    Vx_ScintillaCtrl& m_editor;
};
