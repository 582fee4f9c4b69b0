#ifndef VOTE_RULES_H
#define VOTE_RULES_H

// The voting menu's rules without any toolkit: reading a "votemenuN" tag,
// making a menu label from a site's title, deciding whether an address may go
// to the browser, and the voting reminder's conditions.
//
// "votemenuN" tag (N = 1..8, the entry number; the text after the eight
// characters of "votemenu" is read as a decimal number):
//
//     ;svotemenuN;TITLE\nADDRESS[ blanks and anything after]\n...;evotemenuN;
//
// TITLE is the payload up to its first line feed; ADDRESS is the text after
// that line feed up to the first space, tab or line feed. Every further line
// is ignored. Both are cut at 7,999 characters, never rejected.

#include <cstddef>

enum { VOTE_ENTRIES = 8, VOTE_TEXT_SIZE = 8000 };

struct vesk_votemenu_entry {
    int index;                   // 0..7
    char title[VOTE_TEXT_SIZE];
    char address[VOTE_TEXT_SIZE];
};

// Reads one tag. number_text is the tag name after "votemenu". Returns 1 and
// fills *out when the number is 1..8 and the payload has a line feed with
// something after it; else 0 and *out is unspecified.
int parse_votemenu(const char *number_text, const char *payload, vesk_votemenu_entry *out);

// Longest menu label made from a title (a longer title is cut): a menu wider
// than the screen could not be used.
enum { VOTE_LABEL_MAX = 80 };

// The menu label of a site title, written to out (size bytes): control bytes
// (below 32 and 127) become spaces, so a tab cannot turn the rest of the
// title into a keyboard accelerator, and "&" is doubled so the title shows as
// sent instead of marking a mnemonic. At most VOTE_LABEL_MAX characters of
// the title are used.
void vote_menu_label(const char *title, char *out, size_t size);

// 1 when address may be handed to the browser: anything but an empty
// address or one with control bytes (below 32, and 127). The browser opener
// makes a web address of the rest (an address without an http, https or ftp
// scheme is taken as a host name and gets "http://" in front), so a path or
// another scheme never reaches another program.
int is_voting_address(const char *address);

// What the reminder check looks at, all in seconds since the epoch.
struct vesk_vote_clock {
    long now;
    int logged_in;
    int reminders_enabled;
    long identifier_created;   // global_uuid_create_time
    long login_time;
    long last_command_time;
    long last_reminder_time;   // global_last_voting_reminder_time
    long last_voting_time;     // global_last_voting_time
};

// The first condition that rules a reminder out, 1..7 in the order the check
// tests them, or 0 when the reminder is due:
//   1 not logged in; 2 reminders off; 3 identifier younger than ten days;
//   4 logged in less than five minutes ago; 5 no command for more than ten
//   minutes; 6 a reminder within the last hour; 7 voted within 21 hours.
int voting_reminder_blocker(const vesk_vote_clock &c);

#endif
