#ifndef VESK_GROUP_ROWS_H
#define VESK_GROUP_ROWS_H

// The rows of the group display, parsed from the server's "group" tag. No
// toolkit here; the pane draws what this holds.
//
// Payload: one row per line (lines end in "\n"):
//
//   HP HPMAX MANA MANAMAX MOVE MOVEMAX[ NAME]       member row      (kind 0)
//   HP HPMAX MANA MANAMAX MOVE MOVEMAX .LABEL       "." row          (kind 1)
//   HP HPMAX MANA MANAMAX MOVE MOVEMAX -LABEL       "-" row          (kind 2)
//
// The six numbers are blank-separated integers (is_int: digits with an
// optional sign; out-of-range values saturate). The name starts one
// character after the sixth number and runs to the end of the line; a
// carriage return stays in a name but ends a label. The first row that does
// not read ends the list: the rows before it are kept.

#include <string>
#include <vector>

enum {
    GROUP_ROW_MEMBER = 0,
    GROUP_ROW_DOT = 1,
    GROUP_ROW_DASH = 2,
    GROUP_NAME_MAX = 7999,
};

struct hpbar_display_data {
    int hp = 0, hp_max = 0;
    int mana = 0, mana_max = 0;
    int move = 0, move_max = 0;
    int kind = GROUP_ROW_MEMBER;
    std::string name;  // at most GROUP_NAME_MAX characters
};

// One line (ending at "\n" or NUL). Returns 1 and fills *row when it reads.
int parse_update_line(const char *line, hpbar_display_data *row);

// All rows of a "group" payload, up to the first line that does not read.
std::vector<hpbar_display_data> parse_group_text(const char *text);

// The pane height the rows need: each member row large + 1, each other row
// small + 1, plus 1, plus 6 when there is any "." or "-" row; 1 for no rows.
int group_rows_height(const std::vector<hpbar_display_data> &rows, int row_height_large, int row_height_small);

#endif
