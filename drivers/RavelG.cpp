// Kind 6: one of the four EUART controllers of the PCI card Ostra-G, Norlink-2.
#include "Entries.h"

RAVEL_PLAIN_ENTRIES(RavelG);

RAVEL_EXPORT uint32_t RavelG_Init(uint32_t* handle, const uintptr_t* params) {
    const uintptr_t index = params ? params[3] : ~uintptr_t(0);
    return ravel::InitSerial(handle, ravel::EuartLine(index), ravel::Framing::Norlink);
}
RAVEL_INIT_CHECK(RavelG, RavelInitCFn);
