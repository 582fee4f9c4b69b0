// "map" messages (and "walkfail") into the automap model: parsed, queued
// behind a running slide, animated to rest. Invariants: the animation ends,
// the queue drains, every cell (and any outside the grid) can be read. Codes
// below "@" read as negative values; the drawing side range-checks them.
#include "fuzz_support.h"
#include "vesk_automap_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    vesk_automap_model map;
    // Two messages split at the first NUL byte: the second arrives while
    // the first one's slide runs, so it goes through the queue.
    size_t first = 0;
    while (first < size && data[first])
        first++;
    std::string a = fuzz_payload(data, first);
    std::string b = first < size ? fuzz_payload(data + first + 1, size - first - 1) : std::string();
    map.display_socket_data(a.c_str(), static_cast<int>(a.size()));
    map.display_socket_data(b.c_str(), static_cast<int>(b.size()));
    map.walk_fail(b.c_str());
    for (int i = 0; i < 2000 && (map.map_in_transition() || map.queued()); ++i)
        map.periodic_update(i & 3);
    FUZZ_CHECK(!map.map_in_transition() && map.queued() == 0);
    FUZZ_CHECK(map.slide_x == 0 && map.slide_y == 0);
    int rooms = 0;
    for (int y = -1; y <= vesk_automap_model::grid_size; ++y)
        for (int x = -1; x <= vesk_automap_model::grid_size; ++x)
            rooms += map.room_exists(x, y);
    FUZZ_CHECK(rooms <= 11 * 11);
    return 0;
}
