// The charset detector interface the program calls: five functions over the
// system's universal charset detector (uchardet). One handle per detection;
// separate handles may be used on separate threads at once.
#pragma once

#include <cstddef>

typedef struct ChardetHandle* chardet_t;

enum { CHARDET_RESULT_OK = 0, CHARDET_RESULT_NOMEMORY = -1, CHARDET_RESULT_INVALID = -2 };

// Creates a fresh handle in *handle (null on failure).
int chardet_create(chardet_t* handle);
// Analyses a block of bytes.
int chardet_handle_data(chardet_t handle, const char* data, unsigned int length);
// Ends the analysis.
int chardet_data_end(chardet_t handle);
// Copies the detected charset name, NUL-terminated, into name (size bytes);
// an empty string when nothing was recognised.
int chardet_get_charset(chardet_t handle, char* name, unsigned int size);
// Releases the handle.
void chardet_destroy(chardet_t handle);
