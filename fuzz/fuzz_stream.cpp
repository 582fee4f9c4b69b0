// The server's byte stream through the framing parser, and every piece it
// cuts out on to the parser that the client hands it to: text to the ANSI
// decoder and the scrollback store, tag payloads to their payload parsers.
// Invariants: names and payloads within their documented sizes, payloads
// without carriage returns or semicolons, the parser always in a known state.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "vesk_status_values.h"
#include "vesk_stream_parser.h"
#include "vesk_tag_protocol.h"

namespace {

class dispatch_sink : public vesk_stream_sink {
public:
    fuzz_text_display display;
    vesk_status_values vitals;

    void display_socket_data(const char *data, int len) override
    {
        FUZZ_CHECK(len >= 1 && len <= vesk_stream_parser::TEXT_BLOCK_SIZE);
        display.display_socket_data(data, len);
    }

    void process_tagged_data(const char *name, const char *payload, int len) override
    {
        FUZZ_CHECK(strlen(name) < vesk_stream_parser::NAME_SIZE);
        FUZZ_CHECK(len >= 0 && len < vesk_stream_parser::PAYLOAD_SIZE);
        FUZZ_CHECK(payload[len] == 0);
        FUZZ_CHECK(!memchr(payload, '\r', len) && !memchr(payload, ';', len));
        int number = 0;
        switch (match_tag_name(name, &number)) {
        case TAG_LOGIN: {
            char login[64];
            int n = parse_login_name(payload, login, sizeof(login));
            FUZZ_CHECK(n >= 0 && n < (int)sizeof(login) && strlen(login) == (size_t)n);
            break;
        }
        case TAG_DIRS: {
            int on = 0, mask = 0;
            parse_dirs(payload, &on, &mask);
            FUZZ_CHECK(on >= -1 && on <= 1 && mask >= -1 && mask < 1024);
            break;
        }
        case TAG_CONFIG:
            parse_config_word(payload);
            break;
        case TAG_HP:
            vitals.store_hp(payload);
            break;
        case TAG_ENEMYHP:
            if (*payload)
                vitals.store_enemy_hp(payload);
            else
                vitals.clear_enemy();
            break;
        case TAG_XPP:
            vitals.store_xp_percentages(payload);
            break;
        case TAG_EVENT:
            display.store.add_colorflash(payload);
            for (int i = 0; i < 3 && display.store.colorflash_active(); ++i)
                display.store.calc_colorflash_color();
            break;
        default:
            break;
        }
    }

    void enable_local_echo() override {}
    void disable_local_echo() override {}
    void sound_bell() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    dispatch_sink sink;
    vesk_stream_parser parser(&sink);
    // Fed in reads of 1 to 16 bytes whose sizes come from the data itself, so
    // tags and escapes are split at every kind of boundary.
    size_t pos = 0, step_seed = size ? data[size - 1] : 0;
    while (pos < size) {
        size_t step = 1 + (step_seed + pos) % 16;
        if (step > size - pos)
            step = size - pos;
        parser.process_socket_data(reinterpret_cast<const char *>(data) + pos, static_cast<int>(step));
        pos += step;
        int st = parser.state();
        FUZZ_CHECK(st == vesk_stream_parser::TEXT || st == vesk_stream_parser::IAC ||
                   st == vesk_stream_parser::IAC_OPTION || st == vesk_stream_parser::MARK ||
                   st == vesk_stream_parser::START_NAME || st == vesk_stream_parser::END_NAME ||
                   st == vesk_stream_parser::PAYLOAD || st == vesk_stream_parser::BARE_NAME);
        FUZZ_CHECK(parser.position() >= 0 && parser.position() < vesk_stream_parser::PAYLOAD_SIZE);
    }
    sink.display.rerender_flush();
    sink.display.check_lines();
    return 0;
}
