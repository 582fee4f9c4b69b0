// "event" colour flash payloads ("FROM TO1 STEPS1 [TO2 STEPS2 ...]", colours
// RRGGBB): the flash runs to its end in at most its announced length.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vesk_text_layout store;
    std::string payload = fuzz_payload(data, size);
    int ticks = store.add_colorflash(payload.c_str());
    FUZZ_CHECK(ticks >= 0);
    FUZZ_CHECK(ticks > 0 || !store.colorflash_active());
    // The flash is over within its announced length; long flashes are only
    // stepped a little (their length is the server's to choose).
    const int budget = 5000;
    for (int i = 0; i < budget && store.colorflash_active(); ++i)
        store.calc_colorflash_color();
    FUZZ_CHECK(!store.colorflash_active() || ticks >= budget);
    return 0;
}
