#ifndef VESK_COMMAND_HISTORY_H
#define VESK_COMMAND_HISTORY_H

#include <string>

// The input line's command history, kept apart from the text control so it can
// be exercised without a display.
//
// Two sets of 98 slots: set 0 is used before login, set 1 while logged in; the
// set not in use waits as a whole in `alternate`. Slot 0 is the newest line; an
// empty string is an empty slot (empty lines are never stored).
//
// Browsing walks a position over a virtual list:
//   position 0      the blank entry (an empty line below everything)
//   position 1      the edit buffer: what was being typed when browsing began
//   position 2..99  history slot (position - 2)
// Positions 0 and 1 always count as filled; a history position is filled when
// its slot holds a line. The browse index starts at 1 ("editing").
//
// While echo is off (the server hides a password prompt) nothing is stored and
// the browse state is left alone, so a password never enters the history.
//
// Text is the client's single-byte text; nothing here depends on the toolkit.
class vesk_command_history {
public:
    static const int slot_count = 98;

    // Set 0 starts with "connect" as its newest line; set 1 starts empty.
    vesk_command_history();
    // Back to that start: both sets as new, echo on, not browsing.
    void reset();

    // Adds a line to the set in use: not again when it equals the newest line
    // (case-sensitive), otherwise the oldest line drops out and all move one
    // slot older. Resets browsing to the edit position with an empty buffer.
    void store(const std::string &line);

    // One browsing step. `current` is the text the editor shows now (kept as the
    // edit buffer when leaving position 1). Returns true and fills `show` when
    // the editor must replace its text, false when nothing changes.
    bool up(const std::string &current, std::string &show);
    bool down(const std::string &current, std::string &show);

    // Switches to set 0 or 1, exchanging all slots with the other set. Switching
    // to set 0 (disconnect) stores "connect" unless the newest line already is
    // that word in any letter case.
    void swap(int set);

    // Turning echo back on forgets the edit buffer: browsing while echo was off
    // may have parked part of a password there, and showing it later would put
    // it on screen in the clear.
    void set_echo_off(bool off);
    bool echo_off() const { return echo_is_off; }

    int set_in_use() const { return current_set; }
    int browse_index() const { return index; }
    const std::string &edit_buffer() const { return edit_buffer_text; }

    // The n-th newest line of the set in use (1 = newest), or null when that
    // slot is empty or n is out of range.
    const std::string *line(int n) const;

private:
    const std::string *position(int i) const;

    std::string slots[slot_count];
    std::string alternate[slot_count];
    int current_set = 0;
    std::string edit_buffer_text;
    const std::string blank_entry;
    int index = 1;
    bool echo_is_off = false;
};

#endif
