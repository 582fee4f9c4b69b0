#ifndef VESK_TRANSPARENT_WINDOW_H
#define VESK_TRANSPARENT_WINDOW_H

class wxWindow;

// Not a window: a rectangle on a parent window in which a group of buttons is
// laid out (the button bars derive from it). The subclass places and shows
// its buttons on the parent in resize and show_handler and re-renders them in
// change_theme.
class vesk_transparent_window {
public:
    explicit vesk_transparent_window(wxWindow *parent);
    virtual ~vesk_transparent_window();
    virtual void show_handler(int show) = 0;
    virtual void resize() = 0;
    virtual void change_theme() = 0;

    // Stores the geometry, then resize().
    void SetSize(int x, int y, int w, int h);
    // Stores the flag, then show_handler(show).
    void Show(int show);

    int x = 0;
    int y = 0;
    int width = 10;
    int height = 10;
    int shown = 1;
    wxWindow *parent;
};

#endif
