// Kind 3: the USB converter Ostra-D, Norlink-2.
#include "Entries.h"

RAVEL_PLAIN_ENTRIES(RavelD);

RAVEL_EXPORT uint32_t RavelD_Init(uint32_t* handle) {
    return ravel::InitSerial(handle, ravel::UsbConverterLine(), ravel::Framing::Norlink);
}
RAVEL_INIT_CHECK(RavelD, RavelInitBFn);
