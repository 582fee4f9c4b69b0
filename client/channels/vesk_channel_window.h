#ifndef VESK_CHANNEL_WINDOW_H
#define VESK_CHANNEL_WINDOW_H

#include "vesk_channel_list.h"
#include "vesk_transparent_window.h"

class vesk_ansi_display;
class vesk_channel_button;
class vesk_channel_display;
class vesk_channel_paging_button;
class vesk_font;

// The tabbed channel window above the main display: one tab and one
// scrollback per channel ("chdiv" NAME ... "chudiv"), plus "(all)" with every
// channel's text. The tabs, displays and buttons are children of the parent
// window; this object only places and shows them. The bookkeeping (order,
// pages, current, unread marks) is the channel list's.
class vesk_channel_window : public vesk_transparent_window {
public:
    explicit vesk_channel_window(wxWindow *parent);
    ~vesk_channel_window() override;

    void set_divert_channel(const char *name);
    void clear_divert_channel();
    void display_socket_data(const char *data, int len);
    vesk_channel *find_or_create_channel(const char *name, int combined);
    vesk_channel *find_channel(const char *name) { return list.find(name); }
    void switch_tab(const char *name);
    void clear();
    void do_page_flip();

    void show_handler(int show) override;
    void resize() override;
    void change_theme() override;

    int current_channel_scrolling_enabled();
    void set_current_channel_scrolling(int on);
    void clear_mouse_selection();
    void change_font(vesk_font *font);
    // The tab strip is sized from the large button font, and the tab labels
    // are drawn in it: lay out again and re-render (a font of the same
    // height changes no size).
    void change_button_font()
    {
        resize();
        change_theme();
    }
    void clear_all_displays_changed_flag();
    void update_all_displays_changed_flag();

    // The display and tab of a channel (for the main window's tests and keys).
    vesk_channel_display *display_of(const vesk_channel *channel) const;
    vesk_channel_button *tab_of(const vesk_channel *channel) const;
    vesk_ansi_display *current_display() const;

    const vesk_channel_list &channels() const { return list; }
    vesk_channel_button *get_empty_tab() const { return empty_tab; }
    vesk_ansi_display *get_blank_display() const { return blank; }
    vesk_channel_paging_button *get_page_button() const { return page_button; }

private:
    void sync_tab(vesk_channel *channel);

    vesk_channel_list list;
    vesk_channel_button *empty_tab;
    vesk_ansi_display *blank;
    vesk_channel_paging_button *page_button;
};

#endif
