#include "vesk_fkey_button.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "borders.h"
#include "util.h"
#include "vesk_button_host.h"
#include "vesk_font.h"
#include "vesk_theme.h"

namespace {

bool is_break(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// Tabs and newlines show as spaces.
std::string flatten(const char *text, size_t n)
{
    std::string s(text, n);
    for (char &c : s)
        if (c == '\t' || c == '\n')
            c = ' ';
    return s;
}

} // namespace

vesk_fkey_button::vesk_fkey_button(wxWindow *parent, wxWindowID id, int key_number)
    : vesk_image_button(parent, id, "vesk fkey button", 0)
{
    command[0] = 0;
    snprintf(key_tag, sizeof key_tag, "f%02d", key_number);
    snprintf(key_label, sizeof key_label, "F%d", key_number);
    button_state = 2;
    Bind(wxEVT_BUTTON, &vesk_fkey_button::clicked_handler, this, GetId());
    redraw_bitmaps();
}

// The images show the command, whether it is set, the size, the theme and
// the fonts (size, theme and fonts redraw them when they change): the same
// command again draws nothing (a disconnect clears all twelve buttons).
void vesk_fkey_button::setup(const char *text, const char *ignored, int enabled)
{
    char next[sizeof command];
    safe_strcpy(next, text ? text : "", sizeof next);
    if (strcmp(next, command) == 0 && fkey_enabled == enabled)
        return;
    memcpy(command, next, sizeof command);
    fkey_enabled = enabled;
    construct_formatted_display_string(command);
    redraw_bitmaps();
}

void vesk_fkey_button::clear()
{
    setup(nullptr, nullptr, 0);
}

// The images do not depend on the button's state: the state picks one.
void vesk_fkey_button::set_enable(int enabled) { set_enabled(enabled); }

void vesk_fkey_button::resize(int changed)
{
    construct_formatted_display_string(command);
    redraw_bitmaps();
}

// The first line breaks at the last blank that lets it fit; a first word too
// long for the button is cut instead. The second line is cut to what fits
// (98 characters at most), and a trailing blank or a one- or two-letter
// fragment of a word cut there is dropped.
void vesk_fkey_button::construct_formatted_display_string(const char *text)
{
    line1.clear();
    line2.clear();
    if (!text || !*text || !global_button_large_font)
        return;
    const vesk_font &font = *global_button_large_font;
    const int w = back_buffer().GetWidth(), h = back_buffer().GetHeight();
    auto fit = [&](const char *s) { return static_cast<size_t>(vesk_image_button::get_max_char_count(font, s, w, h)); };

    const size_t length = strlen(text);
    const size_t first_fit = fit(text);
    const size_t first_word = strcspn(text, " \t\n");
    const char *second;
    if (first_word > first_fit) {
        line1 = flatten(text, first_fit);
        second = text + first_word;
    } else if (length <= first_fit) {
        line1 = flatten(text, length);
        return;
    } else {
        size_t brk = first_fit;
        while (brk > 0 && !is_break(text[brk]))
            brk--;
        size_t end = brk;
        while (end > 0 && is_break(text[end - 1]))
            end--;
        line1 = flatten(text, end);
        second = text + brk + 1;
    }
    while (*second && is_break(*second))
        second++;
    if (!*second)
        return;
    const size_t n = std::min<size_t>(fit(second), 98);
    line2 = flatten(second, std::min(n, strlen(second)));
    const size_t len2 = line2.size();
    for (size_t k = len2 >= 3 ? len2 - 3 : 0; k < len2; k++) {
        if (k >= 1 && line2[k] == ' ') {
            line2.resize(k);
            break;
        }
    }
}

void vesk_fkey_button::redraw_bitmaps()
{
    const int w = back_buffer().GetWidth(), h = back_buffer().GetHeight();
    const bool on = fkey_enabled != 0;
    auto image = [&](int face, int style, int edge, int text) {
        vesk_bitmap b(w, h);
        draw_button_background(b, theme_color(face), theme_color(face), style);
        if (edge >= 0)
            draw_thin_border(b, theme_color(edge), w, h);
        int lh = 0;
        if (global_button_small_font) {
            b.RenderTextTransparent(*global_button_small_font, key_label, 2, 2, vesk_WHITE);
            b.GetTextSize(*global_button_small_font, key_label, nullptr, &lh);
        }
        if (on && global_button_large_font) {
            int th = 0;
            b.GetTextSize(*global_button_large_font, "X", nullptr, &th);
            b.RenderTextTransparent(*global_button_large_font, line1.c_str(), 2, lh + 1, theme_color(text));
            b.RenderTextTransparent(*global_button_large_font, line2.c_str(), 2, lh + 1 + th - 1, theme_color(text));
        }
        return b;
    };
    set_image_clicked(image(THEME_PUSHED_FACE, 2, THEME_PUSHED_EDGE, THEME_PUSHED_TEXT));
    set_image_clicked_hover(image(THEME_PUSHED_FACE, 2, THEME_PUSHED_EDGE, THEME_PUSHED_TEXT));
    if (on) {
        set_image_default(image(THEME_HIGHLIGHT_FACE, 1, -1, THEME_HIGHLIGHT_TEXT));
        set_image_default_hover(
            image(THEME_HIGHLIGHT_HOVER_FACE, 1, THEME_HIGHLIGHT_HOVER_EDGE, THEME_HIGHLIGHT_HOVER_TEXT));
    } else {
        set_image_default(image(THEME_DISABLED_FACE, 1, -1, THEME_HIGHLIGHT_TEXT));
        set_image_default_hover(image(THEME_NORMAL_FACE, 1, THEME_NORMAL_HOVER_EDGE, THEME_HIGHLIGHT_HOVER_TEXT));
    }
    set_image_disabled(image(THEME_DISABLED_FACE, 1, -1, THEME_DISABLED_TEXT));
}

void vesk_fkey_button::clicked_handler(wxCommandEvent &event)
{
    vesk_button_host *host = vesk_button_host::current;
    if (!host)
        return;
    if (button_state != 2 && host->button_logged_in())
        host->button_command(key_tag, 0);
    host->button_click_done();
}
