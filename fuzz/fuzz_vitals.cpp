// "hp", "enemyhp" and "xpp" payloads into the vital bars' values. The first
// byte picks the tag; a second payload follows the first after a NUL byte, so
// changes between two messages are covered too.
#include <cstring>

#include "fuzz_support.h"
#include "vesk_status_values.h"

static void store(vesk_status_values &v, int which, const std::string &payload)
{
    switch (which % 3) {
    case 0: v.store_hp(payload.c_str()); break;
    case 1:
        if (payload.empty())
            v.clear_enemy();
        else
            v.store_enemy_hp(payload.c_str());
        break;
    default: v.store_xp_percentages(payload.c_str()); break;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    vesk_status_values v;
    const uint8_t *rest = data + 1;
    size_t left = size - 1;
    const uint8_t *nul = static_cast<const uint8_t *>(memchr(rest, 0, left));
    size_t first = nul ? static_cast<size_t>(nul - rest) : left;
    store(v, data[0], fuzz_payload(rest, first));
    if (nul)
        store(v, data[0] / 3, fuzz_payload(nul + 1, left - first - 1));
    return 0;
}
