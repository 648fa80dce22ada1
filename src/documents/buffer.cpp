// The abstract byte buffer.
#include "documents/buffer.h"

Vx_Buffer::~Vx_Buffer() = default;
