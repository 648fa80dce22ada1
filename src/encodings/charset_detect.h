// Charset detection: the program's own tests for the Unicode forms, then the
// charset detector for everything else, mapped onto catalogue encodings.
// Pure functions of the sample; safe on any thread once the catalogue is
// built.
#pragma once

#include <wx/font.h>
#include <wx/string.h>

#include <cstddef>

#include "config/text_primitives.h"  // kDetectionSampleSize: the sample's size

// The catalogue name of the encoding the sample is in; the catalogue name of
// defaultEncoding (or of the default entry) when nothing is recognised.
wxString DetectEncoding(const void* sample, size_t length, wxFontEncoding defaultEncoding);

// The detector step alone: encoding is set to the detector's answer when it
// maps onto a toolkit encoding and left unchanged otherwise.
void RunCharsetDetector(const void* sample, size_t length, wxFontEncoding& encoding);

// The Unicode tests, in the order detection runs them.
bool LooksLikeUtf16LE(const unsigned char* sample, size_t length);
bool LooksLikeUtf16BE(const unsigned char* sample, size_t length);
bool LooksLikeUtf8(const unsigned char* sample, size_t length);
bool LooksLikeUtf32LE(const unsigned char* sample, size_t length);
bool LooksLikeUtf32BE(const unsigned char* sample, size_t length);

// Tells GBK from Big5 by their full-width punctuation: wxFONTENCODING_CP936,
// wxFONTENCODING_CP950, or wxFONTENCODING_DEFAULT when undecided.
wxFontEncoding GuessChineseEncoding(const unsigned char* sample, size_t length);

// Maps a detector charset name (any case) onto a toolkit encoding; encoding
// is left unchanged for names that are not mapped. The sample feeds the
// Chinese test when the name is windows-1252.
void MapDetectorName(const wxString& name, const unsigned char* sample, size_t length,
                     wxFontEncoding& encoding);
