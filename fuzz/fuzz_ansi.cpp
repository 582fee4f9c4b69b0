// Server text with ANSI escapes into the scrollback store: no crash, no
// sanitizer report, every line can still be laid out and cut out.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_text_display display;
    // The first byte picks where the text is cut in two reads: escapes split
    // across reads are where stream decoders break.
    size_t cut = size ? data[0] % (size + 1) : 0;
    display.display_socket_data(reinterpret_cast<const char *>(data), static_cast<int>(cut));
    display.display_socket_data(reinterpret_cast<const char *>(data) + cut, static_cast<int>(size - cut));
    display.rerender_flush();
    display.check_lines();
    // A narrower pane lays everything out again.
    display.store.set_pane_size(37, 40);
    display.check_lines();
    return 0;
}
