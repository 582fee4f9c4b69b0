// The main window's menus: the tree of menu_tree.h made into the toolkit's
// menus, and what each item does. Messages go to the main display after
// display_set_default_colors; every handler refreshes the display at the end.

#include "menus.h"

#include <cstring>
#include <ctime>

#include <wx/fontdlg.h>
#include <wx/menu.h>

#include "hidden_menu_item.h"
#include "main.h"
#include "menu_tree.h"
#include "socket.h"
#include "vesk_ansi_parser.h"
#include "vesk_channel_window.h"
#include "vesk_font.h"
#include "vesk_main_window.h"
#include "vote.h"
#include "vote_rules.h"

namespace {

// A check item that switches one setting: toggling calls the setter with
// the opposite of the current value.
struct setting_switch {
    int id;
    int (*get)();
    void (*set)(int);
};

const setting_switch switches[] = {
    {12357, QorinConfig::GetStatusBar, QorinConfig::SetStatusBar},
    {12358, QorinConfig::GetSkyBar, QorinConfig::SetSkyBar},
    {12359, QorinConfig::GetHpbarEnable, QorinConfig::SetHpbarEnable},
    {12361, QorinConfig::GetEnemyHpbarEnable, QorinConfig::SetEnemyHpbarEnable},
    {12360, QorinConfig::GetExpDisplay, QorinConfig::SetExpDisplay},
    {12367, QorinConfig::GetColorFlash, QorinConfig::SetColorFlash},
    {12365, QorinConfig::GetChannelWindow, QorinConfig::SetChannelWindow},
    {12366, QorinConfig::GetChannelDupe, QorinConfig::SetChannelDupe},
    {12353, QorinConfig::GetPopupDisplay, QorinConfig::SetPopupDisplay},
    {12356, QorinConfig::GetFkeyButton, QorinConfig::SetFkeyButton},
    {12355, QorinConfig::GetDirectionButton, QorinConfig::SetDirectionButton},
    {12354, QorinConfig::GetHintButton, QorinConfig::SetHintButton},
    {12368, QorinConfig::GetCommandPushthrough, QorinConfig::SetCommandPushthrough},
    {12370, QorinConfig::GetLocalEcho, QorinConfig::SetLocalEcho},
    {12369, QorinConfig::GetCommandSeparator, QorinConfig::SetCommandSeparator},
    {12371, QorinConfig::GetKeypadWalking, QorinConfig::SetKeypadWalking},
    {12372, QorinConfig::GetMwScrollbar, QorinConfig::SetMwScrollbar},
    {12373, QorinConfig::GetLockingScrollback, QorinConfig::SetLockingScrollback},
    {12374, QorinConfig::GetUrlHotlinking, QorinConfig::SetUrlHotlinking},
    {MENU_ENABLE_SOUNDS, QorinConfig::GetSystemAudio, QorinConfig::SetSystemAudio},
    {MENU_COMPACT_FONT, QorinConfig::GetCompactMode, QorinConfig::SetCompactMode},
    {MENU_AUTOMAP, QorinConfig::GetAutomapEnable, nullptr},
    {MENU_DOCKED_MAP, QorinConfig::GetAutomapDocked, nullptr},
    {MENU_SPLIT_VIEW, QorinConfig::GetSplitView, QorinConfig::SetSplitView},
};

const char *const hyphens = "\n-----------------------------------------------------";

// The id of the item that shows value in a radio group, 0 for none.
int radio_item_id(vesk_radio_group group, int value)
{
    switch (group) {
    case RADIO_LAYOUT:
        return (value >= 0 && value <= 2) ? MENU_LAYOUT_FIRST + value : 0;
    case RADIO_GROUP_DISPLAY:
        return group_display_item_id(value);
    case RADIO_BUTTON_THEME:
        return theme_code_position(value) >= 0 ? MENU_BUTTON_COLOR_FIRST + theme_code_position(value) : 0;
    case RADIO_BACKGROUND_COLOR:
        return theme_code_position(value) >= 0 ? MENU_BACKGROUND_COLOR_FIRST + theme_code_position(value) : 0;
    case RADIO_BACKGROUND_STYLE:
        return (value >= 0 && value <= 4) ? MENU_BACKGROUND_STYLE_FIRST + value : 0;
    }
    return 0;
}

bool in_range(int id, int first, int count) { return id >= first && id < first + count; }

} // namespace

vesk_menus::vesk_menus(vesk_mw *mw) : mw(mw) {}

void vesk_menus::build(wxMenuBar *menu_bar)
{
    bar = menu_bar;
    size_t count = 0;
    const vesk_menu_def *menus = menu_bar_table(&count);
    for (size_t m = 0; m < count; m++) {
        wxMenu *top = new wxMenu;
        wxMenu *current = top;
        wxMenu *sub = nullptr;
        const char *sub_label = "";
        for (size_t i = 0; i < menus[m].count; i++) {
            const vesk_menu_item_def &item = menus[m].items[i];
            switch (item.kind) {
            case MENU_ITEM_NORMAL:
                current->Append(item.id, item.label);
                break;
            case MENU_ITEM_CHECK:
                current->AppendCheckItem(item.id, item.label);
                break;
            case MENU_ITEM_RADIO:
                current->AppendRadioItem(item.id, item.label);
                break;
            case MENU_ITEM_DISABLED:
                current->Append(item.id, item.label);
                current->Enable(item.id, false);
                break;
            case MENU_ITEM_SEPARATOR:
                current->AppendSeparator();
                break;
            case MENU_ITEM_SUBMENU:
                sub = new wxMenu;
                sub_label = item.label;
                current = sub;
                break;
            case MENU_ITEM_END:
                add_unmarked_item(sub);
                top->AppendSubMenu(sub, sub_label);
                current = top;
                break;
            }
        }
        bar->Append(top, menus[m].title);
    }
    if (wxMenu *vote_menu = build_voting_menu())
        bar->Append(vote_menu, "&Vote");

    add_split_view_item();
    mark_from_settings();
    mw->Bind(wxEVT_MENU, &vesk_menus::on_menu, this, MENU_FIRST_ID, MENU_LAST_ID);
    add_find_item();
}

// "Spl&it View While Scrolled Back" in "&Preferences", right after "Locking
// Scrollback". The setter has the main display split or not at once.
void vesk_menus::add_split_view_item()
{
    wxMenu *preferences = nullptr;
    wxMenuItem *locking = bar->FindItem(12373, &preferences);
    if (!locking || !preferences)
        return;
    size_t position = 0;
    while (position < preferences->GetMenuItemCount() && preferences->FindItemByPosition(position) != locking)
        position++;
    preferences->InsertCheckItem(position + 1, MENU_SPLIT_VIEW, vesk_check_item_label(CHECK_SPLIT_VIEW));
    mw->Bind(wxEVT_MENU, [this](wxCommandEvent &) { toggle_setting(MENU_SPLIT_VIEW); }, MENU_SPLIT_VIEW);
}

// "&Find" in "&File", right after "C&lear Scrollback": opens the find bar.
void vesk_menus::add_find_item()
{
    wxMenu *file = nullptr;
    wxMenuItem *clear = bar->FindItem(MENU_CLEAR_SCROLLBACK, &file);
    if (!clear || !file)
        return;
    size_t position = 0;
    while (position < file->GetMenuItemCount() && file->FindItemByPosition(position) != clear)
        position++;
    file->Insert(position + 1, MENU_FIND, "&Find");
    mw->Bind(wxEVT_MENU, [this](wxCommandEvent &) { mw->open_find_bar(); }, MENU_FIND);
}

// The colour groups can show no mark at all (a stored theme code that is none
// of the nine), but GTK always marks one item of a radio group. Each gets a
// last radio item that is never seen: an empty label (no mnemonic), its
// widget hidden (so keyboard navigation passes over it), and an id of its
// own outside the menus' range, so choosing it, should it ever happen, runs
// nothing. Marking it takes the mark off the nine.
void vesk_menus::add_unmarked_item(wxMenu *sub)
{
    wxMenuItem **slot = nullptr;
    if (sub->FindItem(MENU_BUTTON_COLOR_FIRST))
        slot = &unmarked_button_color;
    else if (sub->FindItem(MENU_BACKGROUND_COLOR_FIRST))
        slot = &unmarked_background_color;
    if (!slot)
        return;
    *slot = sub->AppendRadioItem(wxID_ANY, " ");
    hide_menu_item_widget(*slot);
}

void vesk_menus::mark_switches()
{
    for (const setting_switch &s : switches)
        bar->Check(s.id, s.get() != 0);
}

void vesk_menus::mark_from_settings()
{
    // Every group starts with its first item marked; a setting with an item
    // moves the mark.
    check_radio(RADIO_LAYOUT, QorinConfig::GetLayout());
    check_radio(RADIO_GROUP_DISPLAY, QorinConfig::GetGroupStatus());
    check_radio(RADIO_BUTTON_THEME, QorinConfig::GetButtonTheme());
    check_radio(RADIO_BACKGROUND_COLOR, QorinConfig::GetBackgroundColor());
    check_radio(RADIO_BACKGROUND_STYLE, QorinConfig::GetBackgroundStyle());
    const int colors = QorinConfig::GetFontColors();
    if (font_colors_position(colors) >= 0)
        bar->Check(MENU_FONT_COLORS_FIRST + font_colors_position(colors), true);
    ansi_palette = ansi_palette_for_setting(colors);
    enable_items();
}

void vesk_menus::check_radio(vesk_radio_group group, int value)
{
    if (!bar)
        return;
    const int id = radio_item_id(group, value);
    if (id)
        bar->Check(id, true);
    else if (group == RADIO_BUTTON_THEME && unmarked_button_color)
        unmarked_button_color->Check(true);
    else if (group == RADIO_BACKGROUND_COLOR && unmarked_background_color)
        unmarked_background_color->Check(true);
}

void vesk_menus::enable_items()
{
    if (!bar)
        return;
    // A character's settings arrive whole (login, default preferences), and
    // not every setter moves its mark: every switch shows its setting again.
    mark_switches();
    const bool on = QorinConfig::GetAutomapEnable() != 0;
    for (int id = MENU_BIG_MAP; id <= MENU_DECREASE_MAP; id++)
        bar->Enable(id, on);
}

void vesk_menus::on_menu(wxCommandEvent &event)
{
    // Items of the popup windows' part of the range belong to their own handlers.
    if (event.GetId() < MENU_FIRST_ID || event.GetId() > MENU_LAST_ID) {
        event.Skip();
        return;
    }
    run(event.GetId());
}

bool vesk_menus::logged_in_and_connected() const { return mw->logged_in && global_socket_fd != -1; }

void vesk_menus::hyphen_line() { mw->display_write(hyphens); }

// The menus' fixed lines take the command path like any other line (without
// echo): it counts them as commands for the voting reminder's idle rule.
void vesk_menus::send_line(const char *line) { mw->handle_async_control_command(line, 0); }

void vesk_menus::run(int id)
{
    vesk_main_window *display = mw->main_display;
    if (toggle_setting(id)) {
        display->refresh_text();
        return;
    }
    if (const vesk_web_link *link = web_link_for_id(id)) {
        web_link(link->id);
        display->refresh_text();
        return;
    }
    if (in_range(id, MENU_LAYOUT_FIRST, 3))
        QorinConfig::SetLayout(id - MENU_LAYOUT_FIRST);
    else if (group_display_setting_of(id) >= 0)
        QorinConfig::SetGroupStatus(group_display_setting_of(id));
    else if (in_range(id, MENU_BUTTON_COLOR_FIRST, 9))
        QorinConfig::SetButtonTheme(theme_code_at(id - MENU_BUTTON_COLOR_FIRST));
    else if (in_range(id, MENU_BACKGROUND_COLOR_FIRST, 9))
        QorinConfig::SetBackgroundColor(theme_code_at(id - MENU_BACKGROUND_COLOR_FIRST));
    else if (in_range(id, MENU_BACKGROUND_STYLE_FIRST, 5))
        QorinConfig::SetBackgroundStyle(id - MENU_BACKGROUND_STYLE_FIRST);
    else if (in_range(id, MENU_FONT_COLORS_FIRST, 4))
        font_colors(font_colors_at(id - MENU_FONT_COLORS_FIRST));
    else if (in_range(id, VESK_MENU_VOTE_FIRST, 8))
        vote(id - VESK_MENU_VOTE_FIRST);
    else {
        switch (id) {
        case MENU_CONNECT: connect(); break;
        case MENU_DISCONNECT: disconnect(); break;
        case MENU_SAVE_LOGFILE: mw->save_logfile(); break;
        case MENU_CLEAR_SCROLLBACK: clear_scrollback(); break;
        case MENU_EXIT: mw->verify_program_exit(); break;
        case MENU_DEFAULT_PREFS: QorinConfig::UseDefaultPrefs(); break;
        case MENU_DEFAULT_THEME:
            QorinConfig::SetButtonTheme(0);
            QorinConfig::SetBackgroundColor(70);
            QorinConfig::SetBackgroundStyle(3);
            break;
        case MENU_BIGGER_FONT: mw->zoom_in(); break;
        case MENU_SMALLER_FONT: mw->zoom_out(); break;
        case MENU_CHANGE_FONT: change_font(); break;
        case MENU_CHANGE_BUTTON_FONT: change_button_font(); break;
        case MENU_BIG_MAP: map_size(15); break;
        case MENU_MEDIUM_MAP: map_size(11); break;
        case MENU_SMALL_MAP: map_size(7); break;
        case MENU_INCREASE_MAP: mw->incr_automap_size(); break;
        case MENU_DECREASE_MAP: mw->decr_automap_size(); break;
        case MENU_KEYBOARD_HELP: mw->menu_help_kb_shortcuts(); break;
        case MENU_BASIC_COMMANDS: in_game_help("help"); break;
        case MENU_MORE_COMMANDS: in_game_help("help me"); break;
        case MENU_CHECK_UPDATES: check_for_updates(); break;
        case MENU_ABOUT: about(); break;
        case VESK_MENU_VOTE_ALL: vote_for_all(); break;
        case VESK_MENU_VOTE_REMINDERS: toggle_reminders(); break;
        }
    }
    // The handler may have ended in a shutdown that destroyed nothing yet;
    // the display lives until the window goes.
    display->refresh_text();
}

// ---------------------------------------------------------------------------
// "&File"

void vesk_menus::connect()
{
    if (global_socket_fd == -1) {
        // The default port, whatever port the last connection used.
        mw->handle_async_control_command("connect", 0);
        return;
    }
    mw->display_set_default_colors();
    mw->display_write("\nYou are already connected to the server.\n");
}

void vesk_menus::disconnect()
{
    if (global_socket_fd == -1) {
        mw->display_set_default_colors();
        mw->display_write("\nYou are not connected to the server.\n");
    } else if (mw->logged_in) {
        mw->verify_disconnect();
    } else {
        mw->handle_async_control_command("//disconnect", 0);
    }
}

void vesk_menus::clear_scrollback()
{
    mw->main_display->clear_scrollback();
    if (mw->channel_window)
        mw->channel_window->clear();
    mw->display_set_default_colors();
    mw->display_write("\n");
    mw->display_write("\n");
    mw->display_write("Scrollback cleared.\n");
    mw->display_write("\n");
}

// ---------------------------------------------------------------------------
// "&Preferences", "&Themes", "&Maps" switches

bool vesk_menus::toggle_setting(int id)
{
    if (id == MENU_AUTOMAP) {
        mw->set_automap_display_enable(!QorinConfig::GetAutomapEnable());
    } else if (id == MENU_DOCKED_MAP) {
        docked_map();
    } else {
        const setting_switch *found = nullptr;
        for (const setting_switch &s : switches)
            if (s.id == id)
                found = &s;
        if (!found)
            return false;
        found->set(!found->get());
    }
    // The toolkit flips a check mark as it is chosen; the mark shows what the
    // setting holds (a setter that declined leaves the value, and some
    // setters leave the mark alone).
    for (const setting_switch &s : switches)
        if (s.id == id)
            bar->Check(id, s.get() != 0);
    return true;
}

void vesk_menus::font_colors(int setting)
{
    QorinConfig::SetFontColors(setting);
    ansi_palette = ansi_palette_for_setting(setting);
    mw->display_set_default_colors();
    mw->display_write("\n");
    mw->display_write("\n");
    mw->display_write("Future text will now use ");
    mw->display_write(font_colors_name(setting));
    mw->display_write(" ansi colors.\n");
    mw->display_write("\n");
}

// The font dialog, starting from `initial`: true with a usable font in
// *chosen, false when the player cancelled.
static bool choose_font(wxWindow *parent, const wxFont &initial, wxFont *chosen)
{
    wxFontData data;
    data.SetInitialFont(initial);
    wxFontDialog dialog(parent, data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    *chosen = dialog.GetFontData().GetChosenFont();
    return chosen->IsOk();
}

void vesk_menus::change_font()
{
    wxFont chosen;
    if (!choose_font(mw, *global_font, &chosen))
        return;
    global_font_size = chosen.GetPointSize();
    global_font->bulk_change_font(chosen);
    mw->global_font_resync();
}

void vesk_menus::change_button_font()
{
    wxFont chosen;
    if (!choose_font(mw, *global_button_small_font, &chosen))
        return;
    global_button_small_font->bulk_change_font(chosen);
    wxFont large = chosen;
    large.SetPointSize(chosen.GetPointSize() + 2);
    global_button_large_font->bulk_change_font(large);
    mw->button_font_resync();
}

void vesk_menus::docked_map()
{
    if (!QorinConfig::GetAutomapEnable())
        mw->set_automap_display_enable(1);
    QorinConfig::SetAutomapDocked(!QorinConfig::GetAutomapDocked());
    mw->set_automap_dock_state();
    mw->resize();
    mw->Refresh();
}

void vesk_menus::map_size(int size)
{
    QorinConfig::SetAutomapSize(size);
    mw->set_automap_size(size);
    mw->resize();
    mw->Refresh();
}

// ---------------------------------------------------------------------------
// "Online &Info" and "&Help"

void vesk_menus::web_link(int id)
{
    const vesk_web_link *link = web_link_for_id(id);
    if (!link)
        return;
    char address[1024];
    if (link->info_server)
        web_link_address(*link, global_info_host, global_info_port, address, sizeof address);
    else
        web_link_address(*link, global_web_host, global_web_port, address, sizeof address);
    // A browser that did not start is reported by http_fork at the next tick.
    if (!mw->http_fork(address))
        return;
    mw->display_set_default_colors();
    mw->display_write("\n");
    mw->display_write(link->message);
    mw->display_write("\n");
}

void vesk_menus::in_game_help(const char *line)
{
    if (logged_in_and_connected()) {
        send_line(line);
        return;
    }
    mw->display_set_default_colors();
    hyphen_line();
    if (global_socket_fd == -1)
        mw->display_write("\nYou must be connected to the server to view the in-game help.");
    else
        mw->display_write("\nSorry, but in-game help isn't available until after you have logged in.");
    mw->display_write("\n(The on-line help is the same, you could try there instead.)");
    hyphen_line();
    mw->display_write("\n");
}

void vesk_menus::check_for_updates()
{
    if (logged_in_and_connected()) {
        send_line("update");
        return;
    }
    mw->display_set_default_colors();
    hyphen_line();
    mw->display_write("\nSorry, you must be logged in to check for updates.");
    hyphen_line();
    mw->display_write("\n");
}

void vesk_menus::about()
{
    mw->display_set_default_colors();
    mw->display_write("\n");
    hyphen_line();
    mw->display_write("\nMorvane MUD Client Version ");
    mw->display_write(MORVANE_CLIENT_VERSION);
    mw->display_write("\n");
    mw->display_write("\n");
    mw->display_write("Config directory: ");
    mw->display_write(global_config_directory_path ? global_config_directory_path : "");
    mw->display_write("\n");
    hyphen_line();
    mw->display_write("\n");
    if (logged_in_and_connected())
        send_line("version");
    else
        mw->display_write("\nUnable to retrieve server version.");
}

// ---------------------------------------------------------------------------
// "&Vote"

void vesk_menus::vote(int index)
{
    if (index < 0 || index >= VOTE_ENTRIES || !voting_urls[index].url)
        return;
    // Addresses come from the server. The browser opener makes a web
    // address of any text (a bare host name gets "http://"); an empty
    // address, or one with control bytes, is refused with a word to the
    // player instead of starting the browser on nothing.
    if (!is_voting_address(voting_urls[index].url)) {
        char title[VOTE_LABEL_MAX * 2 + 1];
        vote_menu_label(voting_urls[index].name, title, sizeof title);
        mw->display_set_default_colors();
        mw->display_write("\n");
        mw->display_write("Sorry, the voting site \"");
        mw->display_write(title);
        mw->display_write("\" has no web address that can be opened.\n");
        mw->display_write("\n");
        return;
    }
    global_last_voting_time = (long)time(nullptr);
    mw->http_fork(voting_urls[index].url);
}

void vesk_menus::vote_for_all()
{
    for (int i = VOTE_ENTRIES - 1; i >= 0; i--)
        vote(i);
}

void vesk_menus::toggle_reminders()
{
    const int on = vote_reminder_toggle((long)time(nullptr));
    bar->Check(VESK_MENU_VOTE_REMINDERS, on != 0);
    mw->display_set_default_colors();
    mw->display_write("\n");
    mw->display_write("\n");
    mw->display_write(on ? "You will now get daily reminders to vote for Morvane.\n" : "Voting reminders disabled.\n");
    mw->display_write("\n");
}

// ---------------------------------------------------------------------------
// The main window's side of the voting menu

void vesk_mw::setup_vote_menu(const char *index_text, const char *payload) { vote_menu_store(index_text, payload); }

wxMenu *vesk_mw::create_voting_menu() { return build_voting_menu(); }

void vesk_mw::try_voting_reminder()
{
    const long now = (long)time(nullptr);
    if (vote_reminder_blocker(now, logged_in, (long)login_time, (long)last_command_time))
        return;
    main_display->set_color(0, 55);
    main_display->write("\n\n\n");
    main_display->set_color(1, 51);
    main_display->write("Don't forget to vote for Morvane (use the links on the voting menu.)\n");
    main_display->set_color(0, 55);
    main_display->write("\n");
    main_display->refresh_text();
    global_last_voting_reminder_time = now;
}
