/*
 * Decides voting matters from its arguments alone, without touching globals. Parsing and label
 * making copy text into the caller's buffers, cut to size and closed with a zero byte; the address
 * and reminder checks only read what they are given.
 */
#include "vote_rules.h"

#include <cstdlib>
#include <cstring>


int parse_votemenu(const char *number_text, const char *payload, vesk_votemenu_entry *out)
{
    if (!number_text || !payload || !out)
        return 0;
    // Text without a leading number reads as 0, becomes -1 and is refused, while "3x" counts as
    // entry 3 and gives index 2.
    const int index = atoi(number_text) - 1;
    if (index < 0 || index >= VOTE_ENTRIES)
        return 0;
    const char *newline = strchr(payload, '\n');
    if (!newline || !newline[1])
        return 0;

    out->index = index;
    size_t n = (size_t)(newline - payload);
    if (n > VOTE_TEXT_SIZE - 1)
        n = VOTE_TEXT_SIZE - 1;
    memcpy(out->title, payload, n);
    out->title[n] = 0;

    const char *address = newline + 1;
    // A blank right after the line feed gives an empty address, and the entry still counts.
    n = strcspn(address, " \t\n");
    if (n > VOTE_TEXT_SIZE - 1)
        n = VOTE_TEXT_SIZE - 1;
    memcpy(out->address, address, n);
    out->address[n] = 0;
    return 1;
}

void vote_menu_label(const char *title, char *out, size_t size)
{
    if (!out || size == 0)
        return;
    size_t o = 0;
    int used = 0;
    for (const char *p = title ? title : ""; *p && used < VOTE_LABEL_MAX; p++, used++) {
        const unsigned char c = (unsigned char)*p;
        const bool is_amp = c == '&';
        // Keeps a byte for the terminator and never splits a doubled ampersand: with size 3, "a&"
        // yields "a".
        if (o + (is_amp ? 2 : 1) >= size)
            break;
        if (c < 32 || c == 127)
            out[o++] = ' ';
        else {
            out[o++] = (char)c;
            if (is_amp)
                out[o++] = '&';
        }
    }
    out[o] = 0;
}

int is_voting_address(const char *address)
{
    if (!address || !*address)
        return 0;
    for (const char *p = address; *p; p++)
        if ((unsigned char)*p < 32 || (unsigned char)*p == 127)
            return 0;
    return 1;
}

int voting_reminder_blocker(const vesk_vote_clock &c)
{
    if (!c.logged_in)
        return 1;
    if (!c.reminders_enabled)
        return 2;
    if (c.now - c.identifier_created < 864000)
        return 3;
    if (c.now - c.login_time < 300)
        return 4;
    // Exactly 600 idle seconds still pass; 601 give 5.
    if (c.now - c.last_command_time > 600)
        return 5;
    if (c.now - c.last_reminder_time < 3600)
        return 6;
    if (c.now - c.last_voting_time < 75600)
        return 7;
    return 0;
}
