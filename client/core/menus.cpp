// The main window's menus.

#include "main.h"

#include <wx/menu.h>

#include "qorinconfig.h"
#include "vote.h"

// "&File": the log item.
wxMenu *vesk_mw::create_file_menu()
{
    wxMenu *menu = new wxMenu;
    menu->Append(VESK_MENU_SAVE_LOGFILE, "&Save Logfile");
    Bind(wxEVT_MENU, [this](wxCommandEvent &) { save_logfile(); }, VESK_MENU_SAVE_LOGFILE);
    return menu;
}

void vesk_mw::setup_vote_menu(const char *index_text, const char *payload) { vote_menu_store(index_text, payload); }

// The "&Vote" menu: "Vote For All", the sites of the voting table (the
// built-in ones while the server has sent none) and the reminders switch.
wxMenu *vesk_mw::create_voting_menu()
{
    vote_menu_use_defaults_if_empty();
    wxMenu *menu = new wxMenu;
    menu->Append(VESK_MENU_VOTE_ALL, "Vote For All");
    menu->AppendSeparator();
    int sites = 0;
    for (int i = 0; i < 8; i++) {
        if (!voting_urls[i].name)
            continue;
        menu->Append(VESK_MENU_VOTE_FIRST + i, wxString(voting_urls[i].name, wxConvISO8859_1), "");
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
