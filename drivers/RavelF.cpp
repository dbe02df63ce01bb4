// Kind 5: a standard COM port, Modbus RTU.
#include "Entries.h"

RAVEL_MODBUS_ENTRIES(RavelF);

RAVEL_EXPORT uint32_t RavelF_Init(uint32_t* handle, uint32_t port) {
    return ravel::InitSerial(handle, ravel::ComPortLine(port), ravel::Framing::Modbus);
}
RAVEL_INIT_CHECK(RavelF, RavelInitAFn);
