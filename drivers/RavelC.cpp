// Kind 2: the PCI card Ostra-C, Norlink-2.
#include "Entries.h"

RAVEL_PLAIN_ENTRIES(RavelC);

RAVEL_EXPORT uint32_t RavelC_Init(uint32_t* handle) {
    return ravel::InitSerial(handle, ravel::PciCardLine(), ravel::Framing::Norlink);
}
RAVEL_INIT_CHECK(RavelC, RavelInitBFn);
