// The charset detector functions, adapted onto uchardet.
#include "encodings/chardet.h"

#include <strings.h>
#include <uchardet/uchardet.h>

#include <cstring>

// Wraps a uchardet detector in a small heap object and turns its outcomes into the CHARDET_RESULT
// codes. A caller creates a handle, feeds it bytes, ends the data, reads the charset name and
// destroys the handle, which owns its detector. A null handle is refused or ignored by each later
// call, so the sequence can run on after a failed create.
struct ChardetHandle {
    uchardet_t detector = nullptr;
};

int chardet_create(chardet_t* handle) {
    if (!handle) return CHARDET_RESULT_INVALID;
    *handle = nullptr;
    // Made before the handle, so a failure leaves nothing to release and *handle stays null.
    uchardet_t detector = uchardet_new();
    if (!detector) return CHARDET_RESULT_NOMEMORY;
    *handle = new ChardetHandle;
    (*handle)->detector = detector;
    return CHARDET_RESULT_OK;
}

int chardet_handle_data(chardet_t handle, const char* data, unsigned int length) {
    if (!handle || (!data && length)) return CHARDET_RESULT_INVALID;
    if (length == 0) return CHARDET_RESULT_OK;
    // Any failure uchardet reports is passed on as NOMEMORY.
    return uchardet_handle_data(handle->detector, data, length) == 0 ? CHARDET_RESULT_OK
                                                                     : CHARDET_RESULT_NOMEMORY;
}

int chardet_data_end(chardet_t handle) {
    if (!handle) return CHARDET_RESULT_INVALID;
    uchardet_data_end(handle->detector);
    return CHARDET_RESULT_OK;
}

int chardet_get_charset(chardet_t handle, char* name, unsigned int size) {
    if (!name || size == 0) return CHARDET_RESULT_INVALID;
    // Emptied before the handle is checked, so the caller can read the name even after INVALID for
    // a null handle.
    name[0] = '\0';
    if (!handle) return CHARDET_RESULT_INVALID;
    const char* charset = uchardet_get_charset(handle->detector);
    if (!charset) return CHARDET_RESULT_OK;
    // uchardet names Korean text by its code page; the universal name is EUC-KR.
    if (strcasecmp(charset, "UHC") == 0 || strcasecmp(charset, "CP949") == 0) charset = "EUC-KR";
    size_t length = std::strlen(charset);
    // A long name is cut to fit: with size 4, "UTF-8" becomes "UTF".
    if (length >= size) length = size - 1;
    std::memcpy(name, charset, length);
    name[length] = '\0';
    return CHARDET_RESULT_OK;
}

void chardet_destroy(chardet_t handle) {
    if (!handle) return;
    uchardet_delete(handle->detector);
    delete handle;
}
