#ifndef VESK_POPUP_WINDOW_H
#define VESK_POPUP_WINDOW_H

#include <string>

#include "vesk_frame.h"

class vesk_ansi_display;
class vesk_font;
class vesk_popup_button;

// A server-defined window: a floating frame over the main window whose only
// content is a text display. It is never destroyed by the player: its close
// box closes it through its button, which tells the server.
class vesk_popup_window : public vesk_frame {
public:
    vesk_popup_window(wxWindow *parent, const wxString &title);
    ~vesk_popup_window() override;

    void set_text_size(int columns, int rows);
    void set_refresh_command(const std::string &text);
    const std::string &get_refresh_command() const { return refresh_command; }
    void close_handler();
    void resize();
    void change_font(vesk_font *font);

    vesk_ansi_display *display;
    vesk_popup_button *button = nullptr;

private:
    void OnClose(wxCloseEvent &event);
    void OnSize(wxSizeEvent &event);

    std::string refresh_command;
};

#endif
