#ifndef VOTE_H
#define VOTE_H

// The voting table (voting_urls, eight entries of title and address) as the
// server's "votemenuN" tags fill it, the "&Vote" menu built from it and the
// reminder switch and check. The rules themselves are in vote_rules.h.

class wxMenu;

// Menu item ids: the site items for entries 0..7, then "Vote For All" and
// "Enable Voting Reminders".
enum {
    VESK_MENU_VOTE_FIRST = 12436,
    VESK_MENU_VOTE_LAST = 12443,
    VESK_MENU_VOTE_ALL = 12444,
    VESK_MENU_VOTE_REMINDERS = 12445,
};

// One "votemenuN" tag: index_text is the text after "votemenu" (N, 1..8),
// payload "TITLE\nADDRESS ...". Entry 1 clears the whole table first, so a
// server sends it first to replace the list. Returns 1 when an entry was
// stored; a bad number or a payload without a second line changes nothing.
int vote_menu_store(const char *index_text, const char *payload);

// Fills the table with the built-in sites when its first entry has no title.
void vote_menu_use_defaults_if_empty();

// The "&Vote" menu: "Vote For All", a separator, one item per entry with a
// title (in entry order), a separator and the check item "Enable Voting
// Reminders". The built-in sites are used while the table is empty. Null when
// no entry has a title.
wxMenu *build_voting_menu();

// "Enable Voting Reminders": records now as the last reminder time and swaps
// global_voting_reminder_enable between 1 and 0. Returns the new value.
int vote_reminder_toggle(long now);

// The reminder check of the 101-tick timer against the voting globals: the
// first condition that rules a reminder out (voting_reminder_blocker), or 0
// when one is due.
int vote_reminder_blocker(long now, int logged_in, long login_time, long last_command_time);

#endif
