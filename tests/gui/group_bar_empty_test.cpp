// An empty group bar (value 0) shows no body: no sliver of body or edge
// colour where a filled bar would start, in either fill direction, with and
// without the centre line.
#include <gtest/gtest.h>

#include "pixel_helpers.h"
#include "vesk_group_display.h"

TEST(GroupBarEmpty, NoSliverWhereTheFillWouldStart)
{
    const vesk_color body(160, 0, 0), edge(255, 64, 128);
    const int x = 5, y = 2, w = 40, h = 8;
    for (int mode : {1, 2}) {
        for (bool centre : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << (centre ? " with" : " without") << " centre line");
            vesk_bitmap b(60, 12);
            b.Clear(vesk_BLACK);
            vesk_group_display::draw_bar(b, body, edge, 0, 10, x, y, w, h, mode, centre);
            // Inside the frame, every pixel is black or frame grey.
            for (int py = y; py <= y + h - 2; py++)
                for (int px = x; px < x + w; px++) {
                    const vesk_color c = rgb_at(b, px, py);
                    EXPECT_TRUE(c == vesk_BLACK || c == vesk_color(128, 128, 128) || c == vesk_color(64, 64, 64))
                        << px << "," << py;
                }
            // The same bar with one unit of ten shows its body where it starts.
            b.Clear(vesk_BLACK);
            vesk_group_display::draw_bar(b, body, edge, 1, 10, x, y, w, h, mode, centre);
            EXPECT_EQ(rgb_at(b, mode == 1 ? x : x + w - 1, y + 1), body);
        }
    }
}
