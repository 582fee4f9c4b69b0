/*
 * Fills, empties and lays out a column of command buttons. Each change of the buttons' content
 * ends in a layout pass, which reads every button's state, hides the disabled ones and stacks the
 * others without holes. The buttons are created hidden, and the layout does nothing until the
 * inherited shown flag is set, so content may arrive before the column is visible.
 */
#include "vesk_hint_buttons.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vesk_command_button.h"


// The number after the tag's letters, read like atoi but clamped, so a
// run of digits too long for an int cannot wrap into range.
static int button_number(const char *digits)
{
    long n = strtol(digits, nullptr, 10);
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

vesk_hint_buttons::vesk_hint_buttons(wxWindow *parent) : vesk_transparent_window(parent)
{
    for (int i = 0; i < button_count; i++) {
        buttons[i] = new vesk_command_button(parent, wxID_ANY, "", "");
        buttons[i]->SetSize(button_width, button_height);
        buttons[i]->clear();
        buttons[i]->Show(false);
    }
}

// "b" N: LABEL "\n" COMMAND. Without a command the button is emptied.
void vesk_hint_buttons::setup_button(const char *tag, const char *text)
{
    if (!tag || tag[0] != 'b')
        return;
    const char *digits = tag + 1;
    const char *after = digits;
    while (isdigit(static_cast<unsigned char>(*after)))
        after++;
    // The "t" counts only after at least one digit: "b3t" is dropped here, while "bt" goes on,
    // reads as number 0 and fails the range check below.
    if (after != digits && *after == 't')
        return;
    const int n = button_number(digits);
    if (n < 1 || n > button_count)
        return;
    if (!text)
        text = "";
    vesk_command_button *b = buttons[n - 1];
    const char *newline = strchr(text, '\n');
    // A newline with nothing after it counts as no command, so "Look" and "Look\n" both empty the
    // button.
    if (!newline || !newline[1]) {
        b->highlight(0);
        b->setup("", nullptr, 0);
    } else {
        std::string label(text, static_cast<size_t>(newline - text));
        if (label.size() > 7999)
            label.resize(7999);
        b->highlight(1);
        b->setup(label.c_str(), newline + 1, 1);
    }
    resize();
}

void vesk_hint_buttons::clear()
{
    disable_cmd_buttons();
}

void vesk_hint_buttons::disable_cmd_buttons()
{
    for (vesk_command_button *b : buttons)
        b->setup("", nullptr, 0);
    resize();
}

void vesk_hint_buttons::enable_disconnected_buttons()
{
    // Only the first and last button are touched; the ten between keep what they had, so call
    // disable_cmd_buttons() first if they should be empty.
    buttons[0]->highlight(1);
    buttons[0]->setup("Connect", "connect", 1);
    buttons[button_count - 1]->highlight(1);
    buttons[button_count - 1]->setup("Quit", "quit", 1);
    resize();
}

void vesk_hint_buttons::start_newbie_demo_mode_flashing()
{
    for (vesk_command_button *b : buttons)
        b->start_newbie_demo_mode_flashing();
}

void vesk_hint_buttons::change_theme()
{
    for (vesk_command_button *b : buttons)
        b->redraw_bitmaps();
}

void vesk_hint_buttons::resize()
{
    resize_lower();
}

void vesk_hint_buttons::resize_lower()
{
    if (!shown)
        return;
    int py = y;
    // Starts true so that the first visible button gets a gap too. With y = 0 and buttons 1, 2 and
    // 5 enabled, they land at 16, 49 and 98: a step of 33 within a run, and 16 more after the
    // disabled ones.
    bool after_disabled = true;
    for (vesk_command_button *b : buttons) {
        if (b->get_button_state() == 2) {
            b->Show(false);
            after_disabled = true;
            continue;
        }
        if (after_disabled)
            py += gap;
        after_disabled = false;
        b->SetSize(x, py, button_width, button_height);
        b->Show(true);
        py += button_step;
    }
}

void vesk_hint_buttons::show_handler(int show)
{
    // Showing goes through the layout so that disabled buttons stay hidden; shown must already be
    // set by then, or the layout returns at once.
    if (show) {
        resize_lower();
        return;
    }
    for (vesk_command_button *b : buttons)
        b->Show(false);
}
