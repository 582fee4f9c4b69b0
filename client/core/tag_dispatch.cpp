// The tag dispatcher: every tag the stream parser cuts from the stream reaches
// process_tagged_data, which hands its payload to the handler of its pane.
// The payload parsers themselves are in vesk_tag_protocol.

#include "main.h"
#include "vesk_access.h"

#include "mw_scripts.h"

#include <cstring>
#include <ctime>

#include <wx/menu.h>

#include "qorinconfig.h"
#include "util.h"
#include "vesk_ansi_display.h"
#include "vesk_automap_display.h"
#include "vesk_direction_buttons.h"
#include "vesk_fkey_manager.h"
#include "vesk_hint_buttons.h"
#include "vesk_lineedit.h"
#include "vesk_channel_window.h"
#include "vesk_main_window.h"
#include "vesk_popup_manager.h"
#include "vesk_soundpack.h"
#include "vesk_status_display.h"
#include "vesk_tag_protocol.h"

// Tags arrive as a name and a payload cut from the stream (payload at most
// 14,999 bytes, NUL-terminated). Payloads are blank-separated words; numbers
// follow atoi (a word that is no number reads as 0). A tag whose pane is not
// built yet is accepted and ignored, as is a name outside the vocabulary.
void vesk_mw::process_tagged_data(const char *name, const char *payload, int len)
{
    if (!payload)
        payload = "";
    int number = 0;
    const vesk_tag tag = match_tag_name(name, &number);
    if (scripts)
        scripts_before_tag(tag);
    // What a pane shows may change: its words for the screen reader follow
    // at the next tick (the map grid itself has none).
    if (access && tag != TAG_MAP)
        access->panes_changed();
    switch (tag) {
    case TAG_LOGIN:
        handle_login(payload);
        scripts_at_login();
        break;
    case TAG_MAP:
        automap_display->renderer->display_socket_data(payload, len);
        break;
    case TAG_WALKFAIL:
        automap_display->renderer->walk_fail(payload);
        break;
    case TAG_AREANAME:
        automap_display->set_area_name(payload);
        break;
    case TAG_COMBAT:
        automap_display->set_combat_mode(payload);
        if (access)
            access->combat_started();
        break;
    case TAG_DIRS:
        handle_dirs(payload);
        break;
    case TAG_NCOMBAT:
        // The automap leaves combat mode and the enemy bar empties.
        automap_display->clear_combat_mode(payload);
        display_enemy_hp("");
        break;
    case TAG_UUID:
        set_uuid(payload);
        break;
    case TAG_ENEMYHP:
        display_enemy_hp(payload);
        break;
    case TAG_GROUP:
        display_group(payload);
        break;
    case TAG_XPP:
        display_xp_percentages(payload);
        break;
    case TAG_EVENT:
        handle_event(payload);
        break;
    case TAG_HP:
        display_hp(payload);
        break;
    case TAG_SOUND:
        if (QorinConfig::GetSystemAudio())
            vesk_soundpack::parse_audio_tag(payload);
        break;
    case TAG_BCLEAR:
        hint_buttons->clear();
        break;
    case TAG_WINDOW_CREATE:
        popup_manager->create_window(payload, len);
        break;
    case TAG_APPEND:
        qorin_append(payload);
        break;
    case TAG_UNAPPEND:
        qorin_unappend();
        break;
    case TAG_CHDIV:
        channel_divert(payload);
        break;
    case TAG_CHUDIV:
        channel_undivert();
        break;
    case TAG_DIVERT:
        qorin_divert(payload);
        break;
    case TAG_UNDIVERT:
        qorin_undivert();
        break;
    case TAG_CONFIG:
        config_cmd_process(payload);
        break;
    case TAG_SKYSTATE:
        display_skystate(payload);
        break;
    case TAG_ICONS:
        display_icons(payload);
        break;
    case TAG_VOTEMENU:
        handle_votemenu(name, payload);
        break;
    case TAG_FKEY_BUTTON:
        fkey_manager->setup_button(name, payload);
        break;
    case TAG_HINT_BUTTON:
        hint_buttons->setup_button(name, payload);
        break;
    case TAG_UNKNOWN:
        break;
    }
    if (scripts)
        scripts_after_tag(tag, payload);
}

// What the scripts learn from tags: the login (which loads them), the vitals
// and the room for vitals() and room() and their events, a channel's text.
// Text held for the triggers goes out before a tag that sends text elsewhere.
void vesk_mw::scripts_before_tag(int tag)
{
    switch (tag) {
    case TAG_APPEND:
    case TAG_UNAPPEND:
    case TAG_DIVERT:
    case TAG_UNDIVERT:
    case TAG_CHDIV:
        scripts->flush_partial(true);
        break;
    case TAG_CHUDIV:
        scripts->flush_partial(true);
        scripts->channel_end();
        break;
    default:
        break;
    }
}

void vesk_mw::scripts_after_tag(int tag, const char *payload)
{
    switch (tag) {
    case TAG_HP:
    case TAG_ENEMYHP:
    case TAG_XPP:
    case TAG_NCOMBAT:
        scripts->vitals_changed();
        break;
    case TAG_MAP:
    case TAG_AREANAME:
        scripts->room_changed(true);
        break;
    case TAG_DIRS:
        scripts->room_changed(false);
        break;
    case TAG_CHDIV:
        scripts->channel_begin(payload);
        break;
    default:
        break;
    }
}

// At a login whose character has a script file, the scripts start (two
// file look-ups at a login are all that a player without scripts pays).
void vesk_mw::scripts_at_login()
{
    if (!scripts) {
        std::string name(loaded_config_name.mb_str(wxConvISO8859_1));
        if (!script_name_usable(name) || !vesk_script_engine::has_script_files(script_folder(), name))
            return;
        scripts = new vesk_mw_scripts(this);
    }
    scripts->login();
}

// "login" NAME: the character's name up to the first line feed; empty for a
// login that keeps the current title and configuration.
void vesk_mw::handle_login(const char *payload)
{
    char name[Buffer::capacity];
    if (parse_login_name(payload, name, sizeof name)) {
        // Server text is single-byte.
        wxString character(name, wxConvISO8859_1);
        SetTitle(wxString("Morvane - Player ") + character);
        QorinConfig::UseConfig(character);
    }
    login_time = time(nullptr);
    logged_in = 1;
    input_window->get_line_edit()->swap_history(1);
    enable_automap();
    fkey_manager->enable_buttons(1);

    show_status_bar(QorinConfig::GetStatusBar());
    show_sky_bar(QorinConfig::GetSkyBar());

    const int enemy = QorinConfig::GetEnemyHpbarEnable(), exp = QorinConfig::GetExpDisplay(),
              hpbar = QorinConfig::GetHpbarEnable();
    show_status_display(enemy || hpbar || exp);
    status_display_show_enemy_hp(enemy);
    status_display_show_exp(exp);
    status_display_show_hp(hpbar);

    input_window->get_line_edit()->enable_echo();
    resize();
    Refresh();
    status_report_due = 1;
}

void vesk_mw::handle_dirs(const char *payload)
{
    int switch_to, mask;
    parse_dirs(payload, &switch_to, &mask);
    if (switch_to != -1) {
        direction_buttons_enabled = switch_to;
        if (switch_to)
            direction_buttons->enable();
        else
            direction_buttons->disable();
    }
    if (mask != -1) {
        exit_mask = mask;
        automap_display->renderer->set_exit_mask(mask);
        direction_buttons->enable(mask);
    }
}

void vesk_mw::display_hp(const char *payload)
{
    if (status_values.store_hp(payload))
        status_display_repaint();
}

void vesk_mw::display_enemy_hp(const char *payload)
{
    if (!payload[0]) {
        status_values.clear_enemy();
        if (QorinConfig::GetEnemyHpbarEnable())
            status_display_repaint();
        else
            status_values.enemy_enabled = 0;
    } else {
        switch (status_values.store_enemy_hp(payload)) {
        case vesk_status_values::ENEMY_PERCENT_ONLY:
            return;
        case vesk_status_values::ENEMY_NAME_CHANGED:
        case vesk_status_values::ENEMY_PERCENT_CHANGED:
            status_display_repaint();
            break;
        case vesk_status_values::ENEMY_UNCHANGED:
            break;
        }
    }
    show_status_display(QorinConfig::GetEnemyHpbarEnable() || QorinConfig::GetHpbarEnable() ||
                        QorinConfig::GetExpDisplay());
}

void vesk_mw::display_xp_percentages(const char *payload)
{
    if (status_values.store_xp_percentages(payload) && QorinConfig::GetExpDisplay())
        status_display_repaint();
}

// "event": "colorflash FROM TO STEPS ..." flashes the background of the
// current output target; "qorinpong" answers the ping.
void vesk_mw::handle_event(const char *payload)
{
    if (wordcmp(payload, "colorflash")) {
        if (QorinConfig::GetColorFlash())
            output_target->get_textctrl()->parse_colorflash(next_arg(payload));
        return;
    }
    if (strcmp(payload, "qorinpong") == 0) {
        last_ping_ms = (int)ping_watch.Time();
        record_ping(last_ping_ms);
    }
}

void vesk_mw::channel_divert(const char *name)
{
    channel_window->set_divert_channel(name);
    channel_diverted = 1;
    if (access)
        access->channel_begin(name);
}

void vesk_mw::channel_undivert()
{
    channel_window->clear_divert_channel();
    channel_diverted = 0;
    if (access)
        access->channel_end();
}

// "votemenuN": entry N of the voting table; then the "&Vote" menu, when the
// menu bar has one, is built again in its place.
void vesk_mw::handle_votemenu(const char *name, const char *payload)
{
    setup_vote_menu(name + 8, payload);
    if (!menu_bar)
        return;
    int pos = menu_bar->FindMenu("&Vote");
    if (pos == wxNOT_FOUND)
        return;
    delete menu_bar->Remove((size_t)pos);
    wxMenu *menu = create_voting_menu();
    if (menu)
        menu_bar->Insert((size_t)pos, menu, "&Vote");
}

// Output targets. Popup windows are looked up by name; without a window of
// that name the text stays in the main display and the player is told.
vesk_ansi_display *vesk_mw::find_popup_display(const char *name) { return popup_manager->find_display(name); }

void vesk_mw::no_such_popup()
{
    output_target = main_display;
    main_display->reset_colors();
    main_display->write("\n");
    main_display->write("Sorry, no popup window by that name has been defined.\n");
    main_display->write("\n");
    main_display->refresh_text();
}

void vesk_mw::qorin_append(const char *name)
{
    vesk_ansi_display *popup = find_popup_display(name);
    if (!popup) {
        no_such_popup();
        return;
    }
    output_target = popup;
    if (access)
        access->popup_begin(name);
}

void vesk_mw::qorin_unappend()
{
    output_target->refresh_text();
    output_target->scroll_to_bottom();
    output_target = main_display;
    if (access)
        access->popup_end();
}

void vesk_mw::qorin_divert(const char *name)
{
    vesk_ansi_display *popup = find_popup_display(name);
    if (!popup) {
        no_such_popup();
        return;
    }
    popup->suspend_updates();
    popup->clear_scrollback();
    output_target = popup;
    if (access)
        access->popup_begin(name);
}

void vesk_mw::qorin_undivert()
{
    output_target->refresh_text();
    saved_scroll_position = output_target->get_scroll_position();
    output_target->resume_updates();
    output_target->disable_and_set_scroll_position(saved_scroll_position);
    output_target = main_display;
    if (access)
        access->popup_end();
}

void vesk_mw::config_cmd_process(const char *payload)
{
    const vesk_config_word word = parse_config_word(payload);
    const bool enable = word.action == CONFIG_ENABLE, disable = word.action == CONFIG_DISABLE,
               flash = word.action == CONFIG_FLASH;
    auto toggle = [&](void (*setter)(int), bool can_flash) {
        if (enable || (flash && can_flash))
            setter(1);
        else if (disable)
            setter(0);
    };
    switch (word.target) {
    case CONFIG_AUTOMAP:
        if ((enable || flash) && !QorinConfig::GetAutomapEnable())
            set_automap_display_enable(1);
        else if (disable && QorinConfig::GetAutomapEnable())
            set_automap_display_enable(0);
        if (flash)
            automap_display->start_newbie_demo_mode_flashing();
        break;
    case CONFIG_HINT_BUTTONS:
        toggle(QorinConfig::SetHintButton, true);
        if (flash)
            hint_buttons->start_newbie_demo_mode_flashing();
        break;
    case CONFIG_FKEY_BUTTONS:
        toggle(QorinConfig::SetFkeyButton, false);
        break;
    case CONFIG_STATUS_BAR:
        toggle(QorinConfig::SetHpbarEnable, true);
        if (flash)
            status_display->start_newbie_demo_mode_flashing();
        break;
    case CONFIG_POPUP_BUTTONS:
        toggle(QorinConfig::SetPopupDisplay, true);
        if (flash)
            popup_manager->start_newbie_demo_mode_flashing();
        break;
    case CONFIG_DIRECTION_BUTTONS:
        toggle(QorinConfig::SetDirectionButton, false);
        break;
    case CONFIG_EXP_BAR:
        toggle(QorinConfig::SetExpDisplay, false);
        break;
    case CONFIG_MAIN_WINDOW:
        if (flash)
            main_display->start_newbie_demo_mode_flashing();
        break;
    case CONFIG_INPUT_WINDOW:
        if (flash)
            input_window->start_newbie_demo_mode_flashing();
        break;
    case CONFIG_UNKNOWN:
        break;
    }
}

// ---------------------------------------------------------------------------
// Status report

void build_status_report(Buffer &line)
{
    vesk_status_report_settings s;
    s.system_audio = QorinConfig::GetSystemAudio();
    s.command_separator = QorinConfig::GetCommandSeparator();
    s.direction_button = QorinConfig::GetDirectionButton();
    s.hint_button = QorinConfig::GetHintButton();
    s.fkey_button = QorinConfig::GetFkeyButton();
    s.status_bar = QorinConfig::GetStatusBar();
    s.sky_bar = QorinConfig::GetSkyBar();
    s.exp_display = QorinConfig::GetExpDisplay();
    s.hpbar = QorinConfig::GetHpbarEnable();
    s.enemy_hpbar = QorinConfig::GetEnemyHpbarEnable();
    s.popup_display = QorinConfig::GetPopupDisplay();
    s.group_status = QorinConfig::GetGroupStatus();
    s.layout = QorinConfig::GetLayout();
    s.automap_enable = QorinConfig::GetAutomapEnable();
    s.automap_docked = QorinConfig::GetAutomapDocked();
    s.channel_window = QorinConfig::GetChannelWindow();
    s.channel_dupe = QorinConfig::GetChannelDupe();
    s.color_flash = QorinConfig::GetColorFlash();
    s.font_colors = QorinConfig::GetFontColors();
    s.button_theme = QorinConfig::GetButtonTheme();
    s.background_color = QorinConfig::GetBackgroundColor();
    s.background_style = QorinConfig::GetBackgroundStyle();
    format_status_report(s, line);
}

void vesk_mw::send_config_update_to_server()
{
    status_report_due = 0;
    Buffer line;
    build_status_report(line);
    handle_async_control_command(line.c_str(), 0);
}
