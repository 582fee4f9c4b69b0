#ifndef VESK_STATUS_VALUES_H
#define VESK_STATUS_VALUES_H

// What the vital bars show: health, mana and movement with their maxima, the
// current enemy's health and name, and up to eight experience progress
// values. The server sends them in three tags, each a list of blank-separated
// decimal numbers (atoi rules: a word that is no number reads as 0):
//
//   "hp"      HP HPMAX MANA MANAMAX MOVE MOVEMAX
//   "enemyhp" PERCENT NAME...          (empty: no enemy)
//   "xpp"     V1 [V2 ... V8]           tenths of a percent, 0..1000
//
// No toolkit here: the main window's tag handlers store through this model
// and ask the pane to repaint when the store_ functions say so. The pane that
// draws the bars reads these fields.

enum {
    VESK_EXP_SLOTS = 8,
    VESK_ENEMY_NAME_SIZE = 8000,  // the name keeps at most 7,999 characters
};

class vesk_status_values {
public:
    vesk_status_values() { reset(); }

    int hp, hp_max;
    int mana, mana_max;
    int move, move_max;
    // Sorted in descending order after every "xpp"; 0 is an empty slot.
    int exp_values[VESK_EXP_SLOTS];
    int enemy_percent;  // -1: no enemy
    char enemy_name[VESK_ENEMY_NAME_SIZE];

    // Copies of the settings hpbar_enable, enemy_hpbar_enable, exp_display.
    int hp_enabled = 0;
    int enemy_enabled = 0;
    int exp_enabled = 0;

    // Whether the pane is shown, and how many repaints or refreshes it was
    // asked for (the pane draws on each; tests read the count).
    int shown = 0;
    int repaint_count = 0;

    // All vitals -1 with maxima 1, no enemy, empty experience, hidden.
    void reset();
    // Exchange sort, descending.
    void sort_exp_array();

    // "hp": stores the numbers in order, stopping at the first missing word
    // (what was stored stays). 1 when all six were present and any changed.
    int store_hp(const char *payload);

    // No enemy: percentage -1, name "(no enemy)".
    void clear_enemy();

    enum enemy_result {
        ENEMY_PERCENT_ONLY,   // no name followed: only the percentage was stored
        ENEMY_NAME_CHANGED,   // a new name was stored
        ENEMY_PERCENT_CHANGED,// same name, other percentage
        ENEMY_UNCHANGED,
    };
    // A non-empty "enemyhp" payload.
    enemy_result store_enemy_hp(const char *payload);

    // "xpp": slot i takes the i-th number, slots without one become 0; then
    // the slots are sorted. 1 when any slot differs from its value before.
    int store_xp_percentages(const char *payload);
};

// The filled columns of a bar `width` wide for value of max (a max below 1
// counts as 1), limited to 0..width. Worked out in 64 bits, so any numbers
// the server sends give a bar inside its frame.
int bar_fill_columns(int width, int value, int max);

#endif
