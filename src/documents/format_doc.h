// Vx_FormatDoc: the base of the read-side format layers.
#pragma once

#include "documents/handler_notify.h"

class Vx_FormatDoc : public Vx_HandlerNotify {};
