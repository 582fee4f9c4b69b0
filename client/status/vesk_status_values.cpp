/*
 * Turns the text payloads for the status bars into numbers, tells the caller whether they changed,
 * and scales a value to bar columns. The list parsers walk the words with first_word and next_arg,
 * where null ends the list. Old and new values are compared before the old one is lost, so each
 * result describes that single call.
 */
#include "vesk_status_values.h"

#include <cstdlib>
#include <cstring>

#include "util.h"

namespace {

// The first word of text, or null when only blanks (or nothing) remain.
const char *first_word(const char *text)
{
    if (!text)
        return nullptr;
    while (is_blank(*text))
        text++;
    return *text ? text : nullptr;
}

} // namespace

// The enabled settings and repaint_count keep their values here.
void vesk_status_values::reset()
{
    hp = mana = move = -1;
    hp_max = mana_max = move_max = 1;
    for (int &v : exp_values)
        v = 0;
    clear_enemy();
    shown = 0;
}

void vesk_status_values::sort_exp_array()
{
    for (int i = 0; i < VESK_EXP_SLOTS; i++) {
        for (int j = i + 1; j < VESK_EXP_SLOTS; j++) {
            if (exp_values[j] > exp_values[i]) {
                int t = exp_values[i];
                exp_values[i] = exp_values[j];
                exp_values[j] = t;
            }
        }
    }
}

int vesk_status_values::store_hp(const char *payload)
{
    // Must stay in payload order, since words are matched to slots by position alone.
    int *const slots[6] = {&hp, &hp_max, &mana, &mana_max, &move, &move_max};
    int changed = 0;
    const char *word = first_word(payload);
    for (int *slot : slots) {
        if (!word)
            return 0;
        int v = atoi(word);
        if (v != *slot) {
            *slot = v;
            changed = 1;
        }
        word = next_arg(word);
    }
    return changed;
}

void vesk_status_values::clear_enemy()
{
    enemy_percent = -1;
    safe_strcpy(enemy_name, "(no enemy)", sizeof enemy_name);
}

vesk_status_values::enemy_result vesk_status_values::store_enemy_hp(const char *payload)
{
    // Saved first because the percentage is overwritten even when the name decides the result.
    const int old_percent = enemy_percent;
    enemy_percent = atoi(payload ? payload : "");
    const char *name = next_arg(payload);
    if (!name)
        return ENEMY_PERCENT_ONLY;
    // Compared as it would be stored, so an over-long name does not count as
    // new on every message.
    const size_t cut = strlen(name) < VESK_ENEMY_NAME_SIZE - 1 ? strlen(name) : VESK_ENEMY_NAME_SIZE - 1;
    // The length test keeps a mere prefix from matching: "orc" against a stored "orc chief" counts
    // as new.
    if (strlen(enemy_name) != cut || memcmp(enemy_name, name, cut) != 0) {
        safe_strcpy(enemy_name, name, sizeof enemy_name);
        return ENEMY_NAME_CHANGED;
    }
    return enemy_percent != old_percent ? ENEMY_PERCENT_CHANGED : ENEMY_UNCHANGED;
}

int vesk_status_values::store_xp_percentages(const char *payload)
{
    int changed = 0;
    const char *word = first_word(payload);
    for (int &slot : exp_values) {
        int v = 0;
        if (word) {
            v = atoi(word);
            word = next_arg(word);
        }
        if (v != slot) {
            slot = v;
            changed = 1;
        }
    }
    // Sorting waits until every slot is filled by position: 0 300 100 becomes 300 100 0.
    sort_exp_array();
    return changed;
}

int bar_fill_columns(int width, int value, int max)
{
    if (width <= 0)
        return 0;
    const long long m = max < 1 ? 1 : max;
    // Widening before the multiplication avoids int overflow. Width 200 with 50 of 120 gives 83
    // columns; a value of -1 goes negative and ends at 0.
    long long fill = (long long)width * value / m;
    if (fill < 0)
        fill = 0;
    if (fill > width)
        fill = width;
    return (int)fill;
}
