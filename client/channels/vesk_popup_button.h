#ifndef VESK_POPUP_BUTTON_H
#define VESK_POPUP_BUTTON_H

#include <functional>
#include <string>

#include "vesk_button.h"

class vesk_font;
class vesk_popup_window;

// What opening and closing a popup asks of the main window.
struct vesk_popup_host {
    std::function<void(const char *line)> send_command;  // queued without echo
    std::function<void(const std::string &name, bool on)> check_menu_item;
    std::function<void()> focus_main;
    std::function<void(int *w, int *h)> screen_size;
};

// A toggle button of the popup bar, labelled with its window's name: any
// mouse button press flips it and opens or closes the window. It owns its
// window (destroying it with itself); state 1 while the window is shown, 0
// while hidden. The label shows the first 400 characters of the name; the
// whole name is the window's key.
class vesk_popup_button : public vesk_button {
public:
    vesk_popup_button(wxWindow *parent, const std::string &name, vesk_popup_window *window,
                      const vesk_popup_host *host);
    ~vesk_popup_button() override;

    void toggle_state();
    void close_window();
    void change_window_font(vesk_font *font);
    void unlink_window(vesk_popup_window *window);
    vesk_popup_window *get_window() const { return window; }
    const std::string &get_label() const { return label; }
    void clicked_handler(wxCommandEvent &event);

private:
    void send(const std::string &line);
    std::string label;
    vesk_popup_window *window;
    const vesk_popup_host *host;
};

#endif
