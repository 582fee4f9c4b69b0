// Tag names and the word payloads the main window reads itself: "login",
// "dirs", "config". The first byte picks the parser.
#include <cstring>

#include "fuzz_support.h"
#include "vesk_tag_protocol.h"

// Each input drives one parser call on a filtered copy of its bytes, and the results are checked
// for range, so a broken bound aborts the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    std::string payload = fuzz_payload(data + 1, size - 1);
    const char *p = payload.c_str();
    // A first byte of 7 gives 3 and lands in the default case, the config words.
    switch (data[0] % 4) {
    case 0: {
        int number = -12345;
        vesk_tag tag = match_tag_name(p, &number);
        FUZZ_CHECK(tag >= TAG_UNKNOWN && tag <= TAG_HINT_BUTTON);
        break;
    }
    case 1: {
        // Room for 20 characters and the NUL, so a longer name tests the size limit.
        char name[21];
        int n = parse_login_name(p, name, sizeof(name));
        FUZZ_CHECK(n >= 0 && n < (int)sizeof(name) && strlen(name) == (size_t)n);
        FUZZ_CHECK(!memchr(name, '\n', n));
        break;
    }
    case 2: {
        // 7 is out of range for on, so parse_dirs must overwrite it even when the payload is
        // empty.
        int on = 7, mask = 7;
        parse_dirs(p, &on, &mask);
        FUZZ_CHECK(on >= -1 && on <= 1 && mask >= -1 && mask < 1024);
        break;
    }
    default: {
        vesk_config_word w = parse_config_word(p);
        FUZZ_CHECK(w.target >= CONFIG_UNKNOWN && w.target <= CONFIG_INPUT_WINDOW);
        FUZZ_CHECK(w.action >= CONFIG_NO_ACTION && w.action <= CONFIG_FLASH);
        break;
    }
    }
    return 0;
}
