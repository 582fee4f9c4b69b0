// "window_create" payloads (five lines: name, title, size, refresh command,
// options) into popup window definitions, and the menu label of the name.
// Invariants: a definition only with a name, sizes held to the limit, the
// refresh command cut, labels without control bytes.
#include "fuzz_support.h"
#include "vesk_window_create.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string payload = fuzz_payload(data, size);
    vesk_window_definition def;
    if (parse_window_create(payload.c_str(), static_cast<int>(payload.size()), def)) {
        FUZZ_CHECK(!def.name.empty());
        FUZZ_CHECK(def.columns <= VESK_POPUP_TEXT_SIZE_MAX && def.rows <= VESK_POPUP_TEXT_SIZE_MAX);
        FUZZ_CHECK(def.refresh_command.size() <= VESK_POPUP_REFRESH_MAX);
        FUZZ_CHECK(def.name.size() <= VESK_WINDOW_CREATE_LINE_MAX);
        std::string label = popup_menu_label(def.name);
        for (unsigned char c : label)
            FUZZ_CHECK(c >= 32 && c != 127);
    }
    return 0;
}
