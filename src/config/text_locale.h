// The C library's locale for the character rules the toolkit applies
// through it (its regular expressions' classes and case, wxString's
// conversions of narrow text): character classes and collation come from
// the environment, numbers stay in "C" so that settings and syntax files
// read and write the same numbers everywhere.
#pragma once

// Sets LC_CTYPE from the environment where it names a UTF-8 locale with the
// common case rules; otherwise (the "C" locale, a code page, the Turkish
// dotted and dotless i) the language-neutral "C.UTF-8". Sets LC_COLLATE from
// the environment and LC_NUMERIC to "C". A category already set to another
// locale than "C" (by the toolkit's locale for a translated program) keeps
// it, under the same rules. Call on the GUI thread before any other thread.
void SetUpTextLocale();

// Whether the current LC_CTYPE has Unicode character classes and the case
// rules shared by every language.
bool HasNeutralUnicodeCharacterClasses();
