/*
 * Turns the text of a "group" message into rows and computes the pane height they need.
 * parse_group_text takes the text line by line through parse_update_line and stops at the first
 * line that fails, keeping the rows before it.
 */
#include "vesk_group_rows.h"

#include "util.h"

namespace {

bool row_blank(char c) { return c == ' ' || c == '\t'; }
bool line_end(char c) { return c == '\0' || c == '\n'; }

} // namespace

int parse_update_line(const char *line, hpbar_display_data *row)
{
    if (!line || !row)
        return 0;
    int *const slots[6] = {&row->hp, &row->hp_max, &row->mana, &row->mana_max, &row->move, &row->move_max};
    const char *p = line;
    for (int i = 0; i < 6; i++) {
        while (row_blank(*p))
            p++;
        int v;
        // A failure here can leave the row partly filled, so callers must discard it when 0 is
        // returned.
        if (!is_int(p, &v))
            return 0;
        *slots[i] = v;
        // The number's word ends at a blank or at the end of the line.
        while (!row_blank(*p) && !line_end(*p))
            p++;
    }
    // One separator after the sixth number; the name starts after it.
    if (row_blank(*p))
        p++;

    row->name.clear();
    // The marker is not part of the name: "5 9 0 0 3 4 -wolf" gives a dash row named "wolf".
    if (*p == '-' || *p == '.') {
        row->kind = *p == '-' ? GROUP_ROW_DASH : GROUP_ROW_DOT;
        p++;
        while (!line_end(*p) && *p != '\r' && row->name.size() < GROUP_NAME_MAX)
            row->name.push_back(*p++);
    } else {
        row->kind = GROUP_ROW_MEMBER;
        while (!line_end(*p) && row->name.size() < GROUP_NAME_MAX)
            row->name.push_back(*p++);
    }
    return 1;
}

std::vector<hpbar_display_data> parse_group_text(const char *text)
{
    std::vector<hpbar_display_data> rows;
    const char *line = text;
    while (line && *line) {
        hpbar_display_data row;
        if (!parse_update_line(line, &row))
            break;
        rows.push_back(row);
        // Also skips whatever a name cut at GROUP_NAME_MAX left unread.
        while (!line_end(*line))
            line++;
        if (*line == '\n')
            line++;
    }
    return rows;
}

int group_rows_height(const std::vector<hpbar_display_data> &rows, int row_height_large, int row_height_small)
{
    if (rows.empty())
        return 1;
    int large = 0, small = 0;
    for (const hpbar_display_data &r : rows) {
        if (r.kind == GROUP_ROW_MEMBER)
            large++;
        else
            small++;
    }
    // Two members at 24 and one small row at 13 need 50 + 14 + 1 + 6 = 71.
    return large * (row_height_large + 1) + small * (row_height_small + 1) + 1 + (small > 0 ? 6 : 0);
}
