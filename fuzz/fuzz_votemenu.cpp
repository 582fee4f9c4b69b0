// "votemenuN" tags: the number after "votemenu" and the payload (title, line
// feed, address), split at the first NUL byte. Invariants: an entry only for
// 1..8, its menu label without control bytes and within its length, no
// address handed on that is empty or has control bytes, and what the browser
// opener gets from an accepted address is a web address.
#include <cstring>
#include <strings.h>

#include "browser_address.h"
#include "fuzz_support.h"
#include "vote_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const uint8_t *nul = static_cast<const uint8_t *>(memchr(data, 0, size));
    size_t first = nul ? static_cast<size_t>(nul - data) : size;
    std::string number = fuzz_payload(data, first);
    std::string payload = nul ? fuzz_payload(nul + 1, size - first - 1) : std::string();
    static vesk_votemenu_entry entry;
    if (parse_votemenu(number.c_str(), payload.c_str(), &entry)) {
        FUZZ_CHECK(entry.index >= 0 && entry.index < VOTE_ENTRIES);
        FUZZ_CHECK(strlen(entry.title) < VOTE_TEXT_SIZE && strlen(entry.address) < VOTE_TEXT_SIZE);
        char label[4 * VOTE_LABEL_MAX + 1];
        vote_menu_label(entry.title, label, sizeof(label));
        for (const char *p = label; *p; ++p)
            FUZZ_CHECK(static_cast<unsigned char>(*p) >= 32 && *p != 127);
        if (is_voting_address(entry.address)) {
            FUZZ_CHECK(entry.address[0] != 0);
            for (const char *p = entry.address; *p; ++p)
                FUZZ_CHECK(static_cast<unsigned char>(*p) >= 32 && *p != 127);
            Buffer opened;
            web_address_for_opener(entry.address, opened);
            FUZZ_CHECK(!strncasecmp(opened.c_str(), "http://", 7) || !strncasecmp(opened.c_str(), "https://", 8) ||
                       !strncasecmp(opened.c_str(), "ftp://", 6));
        }
    }
    return 0;
}
