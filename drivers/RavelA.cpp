// Kind 0: a standard COM port, Norlink-2.
#include "Entries.h"

RAVEL_PLAIN_ENTRIES(RavelA);

RAVEL_EXPORT uint32_t RavelA_Init(uint32_t* handle, uint32_t port) {
    return ravel::InitSerial(handle, ravel::ComPortLine(port), ravel::Framing::Norlink);
}
RAVEL_INIT_CHECK(RavelA, RavelInitAFn);
