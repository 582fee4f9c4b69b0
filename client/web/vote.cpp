/*
 * Keeps the table of voting sites in the global voting_urls and the reminder state in a few more
 * globals. Server tags go through parse_votemenu into the table, and build_voting_menu later reads
 * the table back, putting in built-in sites first when entry 0 has no name. The reminder functions
 * take the time from the caller, and the check copies the globals into one struct for the rules to
 * judge.
 */
#include "vote.h"

#include <cstring>

#include <wx/menu.h>

#include "qorinconfig.h"
#include "util.h"
#include "vote_rules.h"

namespace {

struct default_site {
    const char *title;
    const char *url;
};

const default_site default_voting_urls[VOTE_ENTRIES] = {
    {"Top Mud Sites", "http://www.topmudsites.com/vote-ostrel.html"},
    {"Mud Connector", "http://www.mudconnect.com/mud-bin/vote_rank.cgi?mud=Morvane"},
    {"Online Games Inn", "http://www.onlinegamesinn.com/votegameofthemonth.php"},
};

} // namespace

int vote_menu_store(const char *index_text, const char *payload)
{
    // 16 KB: too big for the stack of a tag handler deep in the parser.
    static vesk_votemenu_entry entry;
    // Parsing comes before clearing, so a rejected tag leaves the old table whole.
    if (!parse_votemenu(index_text, payload, &entry))
        return 0;
    if (entry.index == 0) {
        for (auto &v : voting_urls) {
            free_string(&v.name);
            free_string(&v.url);
        }
    }
    replace_string(&voting_urls[entry.index].name, entry.title);
    replace_string(&voting_urls[entry.index].url, entry.address);
    return 1;
}

void vote_menu_use_defaults_if_empty()
{
    // Only entry 0 is tested: with just entry 3 stored, the defaults fill 0 to 2 and entry 3
    // stays.
    if (voting_urls[0].name)
        return;
    for (int i = 0; i < VOTE_ENTRIES && default_voting_urls[i].title; i++) {
        replace_string(&voting_urls[i].name, default_voting_urls[i].title);
        replace_string(&voting_urls[i].url, default_voting_urls[i].url);
    }
}

wxMenu *build_voting_menu()
{
    vote_menu_use_defaults_if_empty();
    wxMenu *menu = new wxMenu;
    menu->Append(VESK_MENU_VOTE_ALL, "Vote For All");
    menu->AppendSeparator();
    int sites = 0;
    for (int i = 0; i < VOTE_ENTRIES; i++) {
        // Skipped entries leave gaps in the ids: entry 2 gets 12438 even when entry 1 has no name.
        if (!voting_urls[i].name)
            continue;
        // Eighty ampersands double to 160 bytes, and the terminator makes 161.
        char label[VOTE_LABEL_MAX * 2 + 1];
        vote_menu_label(voting_urls[i].name, label, sizeof label);
        // Server text is single-byte.
        menu->Append(VESK_MENU_VOTE_FIRST + i, wxString(label, wxConvISO8859_1), "");
        sites++;
    }
    if (!sites) {
        delete menu;
        return nullptr;
    }
    menu->AppendSeparator();
    menu->AppendCheckItem(VESK_MENU_VOTE_REMINDERS, "Enable Voting Reminders");
    menu->Check(VESK_MENU_VOTE_REMINDERS, global_voting_reminder_enable != 0);
    return menu;
}

int vote_reminder_toggle(long now)
{
    // The fresh time holds reminders back for the next 3,600 seconds, even right after switching
    // them on.
    global_last_voting_reminder_time = now;
    global_voting_reminder_enable ^= 1;
    return global_voting_reminder_enable;
}

int vote_reminder_blocker(long now, int logged_in, long login_time, long last_command_time)
{
    vesk_vote_clock c;
    c.now = now;
    c.logged_in = logged_in;
    c.reminders_enabled = global_voting_reminder_enable;
    c.identifier_created = global_uuid_create_time;
    c.login_time = login_time;
    c.last_command_time = last_command_time;
    c.last_reminder_time = global_last_voting_reminder_time;
    c.last_voting_time = global_last_voting_time;
    return voting_reminder_blocker(c);
}
