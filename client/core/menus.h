#ifndef MENUS_H
#define MENUS_H

// The main window's menu bar: built from the tree of menu_tree.h and the
// voting table, with every check item and radio group taken from the
// settings, and the handlers of all its items. The settings' setters move the
// marks afterwards (vesk_mw::check_menu_item, check_radio_item).

#include <wx/event.h>

#include "qorinconfig.h"

class vesk_mw;
class wxMenu;
class wxMenuBar;
class wxMenuItem;

class vesk_menus : public wxEvtHandler {
public:
    explicit vesk_menus(vesk_mw *mw);

    // Appends the menus to bar ("&Vote" last, when there is a site), sets
    // their marks from the settings, selects the text palette that "Font
    // Colors" shows and binds the items' commands on the main window.
    void build(wxMenuBar *bar);

    // Marks the radio item of value in group. In the two colour groups a
    // code without an item takes the mark off all nine (the group's hidden
    // item carries it); in the other groups such a value changes nothing.
    void check_radio(vesk_radio_group group, int value);

    // The hidden items of the "Button Colors" and "Background Colors" groups.
    wxMenuItem *unmarked_button_color = nullptr;
    wxMenuItem *unmarked_background_color = nullptr;
    // The map size items work only while the automap is on; every check item
    // shows its setting again.
    void enable_items();

    // Runs the handler of one command id (what choosing the item does).
    void run(int id);

private:
    void on_menu(wxCommandEvent &event);
    void mark_from_settings();
    void mark_switches();
    void add_find_item();
    void add_split_view_item();
    void add_unmarked_item(wxMenu *sub);

    // "&File"
    void connect();
    void disconnect();
    void clear_scrollback();
    // "&Preferences" and "&Themes"
    bool toggle_setting(int id);
    void font_colors(int setting);
    void change_font();
    void change_button_font();
    // "&Maps"
    void docked_map();
    void map_size(int size);
    // "Online &Info" and "&Help"
    void web_link(int id);
    void in_game_help(const char *line);
    void check_for_updates();
    void about();
    // "&Vote"
    void vote(int index);
    void vote_for_all();
    void toggle_reminders();

    void hyphen_line();
    void send_line(const char *line);
    bool logged_in_and_connected() const;

    vesk_mw *mw;
    wxMenuBar *bar = nullptr;
};

#endif
