// Kind 4: the LAN converter Ostra-E over UDP, Norlink-2 frames in datagrams.
#include "Entries.h"

RAVEL_PLAIN_ENTRIES(RavelE);

RAVEL_EXPORT uint32_t RavelE_Init(uint32_t* handle, const uintptr_t* params) {
    return ravel::InitLan(handle, params);
}
RAVEL_INIT_CHECK(RavelE, RavelInitCFn);
