#ifndef VOTE_H
#define VOTE_H

// The voting table (voting_urls, eight entries of title and address) as the
// server's "votemenuN" tags fill it. The menu built from it is the main
// window's create_voting_menu.

// Menu item ids: the site items for entries 0..7, then "Vote For All" and
// "Enable Voting Reminders".
enum {
    VESK_MENU_VOTE_FIRST = 12436,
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

#endif
