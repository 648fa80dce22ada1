// Vx_eFormatDoc: the base of the editable format layers.
#pragma once

#include "documents/handler_notify.h"

class Vx_eFormatDoc : public Vx_HandlerNotify {};
