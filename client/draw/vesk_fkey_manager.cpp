#include "vesk_fkey_manager.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vesk_fkey_button.h"


// The number after the tag's letters, read like atoi but clamped, so a
// run of digits too long for an int cannot wrap into range.
static int button_number(const char *digits)
{
    long n = strtol(digits, nullptr, 10);
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

vesk_fkey_manager::vesk_fkey_manager(wxWindow *parent) : vesk_transparent_window(parent)
{
    for (int i = 0; i < button_count; i++)
        buttons[i] = new vesk_fkey_button(parent, wxID_ANY, i + 1);
}

// "bf" N: the payload's first line, after any leading newlines.
void vesk_fkey_manager::setup_button(const char *tag, const char *text)
{
    if (!tag || strncmp(tag, "bf", 2) != 0)
        return;
    const int n = button_number(tag + 2);
    if (n < 1 || n > button_count)
        return;
    if (!text)
        text = "";
    while (*text == '\n')
        text++;
    std::string first(text, strcspn(text, "\n"));
    if (first.size() > 7999)
        first.resize(7999);
    if (first.empty())
        buttons[n - 1]->clear();
    else
        buttons[n - 1]->setup(first.c_str(), nullptr, 1);
}

void vesk_fkey_manager::clear_buttons()
{
    for (vesk_fkey_button *b : buttons)
        b->clear();
}

void vesk_fkey_manager::enable_buttons(int on)
{
    for (vesk_fkey_button *b : buttons)
        b->set_enable(on);
}

void vesk_fkey_manager::change_theme()
{
    for (vesk_fkey_button *b : buttons)
        b->redraw_bitmaps();
}

void vesk_fkey_manager::resize()
{
    const int a = height < 6 ? 1 : height - 5;
    for (int i = 0; i < button_count; i++)
        buttons[i]->SetSize(x + 3 + i * (a + 3), y + 3, a, a);
}

void vesk_fkey_manager::show_handler(int show)
{
    if (show)
        resize();
    for (vesk_fkey_button *b : buttons)
        b->Show(show != 0);
}
