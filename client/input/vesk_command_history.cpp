/*
 * Stores sent lines and walks back and forth through them for the input line. Both arrows look up
 * their target through one position lookup, whose pointers refer straight into the live slots and
 * edit buffer. Storing a line or changing sets puts the walk back at the edit position, so an
 * index never outlives the slots it was counted against.
 */
#include "vesk_command_history.h"

#include <utility>

vesk_command_history::vesk_command_history() { reset(); }

void vesk_command_history::reset()
{
    for (int i = 0; i < slot_count; i++) {
        slots[i].clear();
        alternate[i].clear();
    }
    slots[0] = "connect";
    current_set = 0;
    edit_buffer_text.clear();
    index = 1;
    echo_is_off = false;
}

void vesk_command_history::store(const std::string &line)
{
    // With echo off this returns before the browse reset too, so index and edit buffer stay as
    // they were.
    if (echo_is_off || line.empty())
        return;
    if (slots[0] != line) {
        // Runs from the oldest end so each line is moved on before its slot is overwritten; slot
        // 97's line is lost.
        for (int i = slot_count - 1; i > 0; i--)
            slots[i] = std::move(slots[i - 1]);
        slots[0] = line;
    }
    index = 1;
    edit_buffer_text.clear();
}

const std::string *vesk_command_history::position(int i) const
{
    if (i == 0)
        return &blank_entry;
    if (i == 1)
        return &edit_buffer_text;
    // Position 99 reads slot 97, the last; 100 is refused.
    if (i < 2 || i >= slot_count + 2 || slots[i - 2].empty())
        return nullptr;
    return &slots[i - 2];
}

bool vesk_command_history::up(const std::string &current, std::string &show)
{
    // Only move when there is an older entry to go to.
    if (index > slot_count || !position(index) || !position(index + 1))
        return false;
    // Edits made to a recalled line, at position 2 or beyond, are not kept.
    if (index == 1)
        edit_buffer_text = current;
    index++;
    show = *position(index);
    return true;
}

bool vesk_command_history::down(const std::string &current, std::string &show)
{
    if (index < 1) {
        // Already on the blank entry: keep showing an empty line.
        show.clear();
        return true;
    }
    if (!position(index))
        return false;
    if (index == 1)
        edit_buffer_text = current;
    index--;
    const std::string *text = position(index);
    if (!text)
        return false;
    show = *text;
    return true;
}

static bool equals_ignoring_case(const std::string &a, const char *b)
{
    size_t n = 0;
    for (; b[n]; n++) {
        if (n >= a.size())
            return false;
        unsigned char x = a[n], y = b[n];
        if (x >= 'A' && x <= 'Z')
            x = x - 'A' + 'a';
        if (y >= 'A' && y <= 'Z')
            y = y - 'A' + 'a';
        if (x != y)
            return false;
    }
    // Rejects longer text: "connected" matches all 7 letters but has 9.
    return n == a.size();
}

void vesk_command_history::swap(int set)
{
    set = set ? 1 : 0;
    if (set == current_set)
        return;
    for (int i = 0; i < slot_count; i++)
        std::swap(slots[i], alternate[i]);
    current_set = set;
    // A browse position of the other set means nothing here; left as it was it
    // could point past this set's lines and leave both arrows dead.
    index = 1;
    // Must follow the exchange, so that the word lands in set 0.
    if (set == 0 && !equals_ignoring_case(slots[0], "connect"))
        store("connect");
}

void vesk_command_history::set_echo_off(bool off)
{
    if (echo_is_off && !off)
        edit_buffer_text.clear();
    echo_is_off = off;
}

const std::string *vesk_command_history::line(int n) const
{
    if (n < 1 || n > slot_count || slots[n - 1].empty())
        return nullptr;
    return &slots[n - 1];
}
