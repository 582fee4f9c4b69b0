#ifndef VESK_POPUP_MANAGER_H
#define VESK_POPUP_MANAGER_H

#include <string>
#include <vector>

#include "vesk_popup_button.h"
#include "vesk_transparent_window.h"

class wxCommandEvent;
class wxFrame;
class wxMenu;
class wxMenuBar;
class vesk_ansi_display;
class vesk_font;
class vesk_popup_window;

// The popup button bar and the server-defined windows behind it
// ("window_create"), with their entries in the "&Windows" menu. Buttons sit
// in two lists, newest first: the bar's, and the never shown buttons of
// "menuonly" windows. Placements are kept per character name in the
// settings (popup_data), never anywhere else.
class vesk_popup_manager : public vesk_transparent_window {
public:
    // parent is the main frame: the buttons are its children, the windows
    // float over it and its menu bar holds "&Windows".
    vesk_popup_manager(wxFrame *parent, vesk_popup_host host);
    ~vesk_popup_manager() override;

    void create_window(const char *payload, int len);
    vesk_popup_window *find_window(const char *name) const;
    vesk_ansi_display *find_display(const char *name) const;
    void toggle_window(int n);
    void clear();
    void save_positions();
    void reset_positions();

    void show_handler(int show) override;
    void resize() override;
    void change_theme() override;
    void change_font(vesk_font *font);
    void change_button_font() { change_theme(); }
    void start_newbie_demo_mode_flashing();

    // The "&Windows" menu.
    void clear_popup_menu();
    void add_popup_menu_item(vesk_popup_button *button);
    void check_popup_menu_item(const std::string &name, bool on);
    int menu_entry_count() const { return (int)menu_names.size(); }

    const std::vector<vesk_popup_button *> &bar_buttons() const { return bar_list; }
    const std::vector<vesk_popup_button *> &menu_only_buttons() const { return menu_list; }

private:
    wxMenu *windows_menu() const;
    void menu_entry_handler(wxCommandEvent &event);
    void menu_reset_handler(wxCommandEvent &event);
    void destroy_all();

    wxFrame *frame;
    vesk_popup_host host;
    std::vector<vesk_popup_button *> bar_list;
    std::vector<vesk_popup_button *> menu_list;
    std::vector<std::string> menu_names;  // the window of each entry, in entry order
};

#endif
