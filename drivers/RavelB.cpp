// Kind 1: the ISA card Ostra-B at an I/O base address, Norlink-2.
#include "Entries.h"

RAVEL_PLAIN_ENTRIES(RavelB);

RAVEL_EXPORT uint32_t RavelB_Init(uint32_t* handle, uint32_t base) {
    return ravel::InitSerial(handle, ravel::IsaCardLine(base), ravel::Framing::Norlink);
}
RAVEL_INIT_CHECK(RavelB, RavelInitAFn);
