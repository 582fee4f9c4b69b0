// The split view with the real client: a scripted server sends rows of 'o'
// whose length is their number; the player switches "Spl&it View While
// Scrolled Back" on in "&Preferences" (Alt-P, I) and presses Page Up. The
// picture shows the red frame, a red separator across the text, the place
// scrolled to above it and the newest rows below. A new line from the server
// shows below at once while not one pixel above changes; Control-Q unlocks
// and the text is whole again. The character file written at the quit holds
// the leaf, and the next start reads it: Page Up splits again without the
// menu. The server never hears of the setting (no status report).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness.h"
#include "text_pane.h"

namespace {

const int wait_ms = 15000;
const long red = 0xFF0000;


// The last row of the main display: the row under the inner ring's left
// edge (the panes below have white edges of their own at x = 0).
int display_bottom(const vesk_test_image &im)
{
    int y = 1;
    while (y + 1 < im.height && (im.at(1, y + 1) == 0xC00000 || im.at(1, y + 1) == 0x808080))
        y++;
    return y + 1;
}

// The separator's first row: red across the text inside the frame, or -1.
int separator_row(const vesk_test_image &im)
{
    int bottom = display_bottom(im);
    for (int y = 3; y + 3 < bottom; y++)
        if (im.at(2, y) == red && im.at(60, y) == red && im.at(300, y) == red && im.at(2, y + 1) == red)
            return y;
    return -1;
}

// How many inked cells the text row with its top at y begins with (the
// number of the 'o' row drawn there).
int row_length(const vesk_test_image &im, int y)
{
    int n = 0;
    while (3 + (n + 1) * text_cell_width < im.width && text_cell_class(im, 3 + n * text_cell_width, y) != ' ')
        n++;
    return n;
}

// The rows of the display above the separator, as bytes, left of the
// scrollbar (whose thumb shrinks as lines arrive): as far as the red frame's
// top row goes.
std::string rows_above(const vesk_test_image &im, int separator)
{
    int right = 0;
    while (right < im.width && im.at(right, 0) == red)
        right++;
    std::string out;
    for (int y = 0; y < separator; y++)
        for (int x = 0; x < right; x++) {
            long c = im.at(x, y);
            out.append(reinterpret_cast<const char *>(&c), 3);
        }
    return out;
}

bool wait_for(vesk_test_client &client, const std::function<bool(const vesk_test_image &)> &pred,
              vesk_test_image *image, const std::string &png)
{
    bool seen = wait_until([&] { return main_text_image(client, image) && pred(*image); }, wait_ms, 50);
    image->save_png(e2e_shot_path(png));
    return seen;
}

std::string o_rows(int from, int to)
{
    std::string text;
    for (int n = from; n <= to; n++)
        text += std::string(static_cast<size_t>(n), 'o') + "\r\n";
    return text;
}

// The newest rows' place: the row of `pattern` found below `separator`.
bool shown_below(const vesk_test_image &im, const std::string &pattern, int separator)
{
    text_position at;
    return separator > 0 && find_text_line(im, pattern, &at) && at.y > separator;
}

int status_reports(const vesk_test_server &server, int conn)
{
    int n = 0;
    for (const std::string &line : server.lines(conn))
        if (line.compare(0, 12, "qorinstatus ") == 0)
            n++;
    return n;
}

} // namespace

TEST(SplitViewE2E, MenuPageUpNewLineBelowUnlockAndTheCharacterFile)
{
    vesk_test_session s;
    ASSERT_TRUE(s.start("Splitter")) << s.client.log();
    ASSERT_TRUE(s.server.send(0, o_rows(1, 60)));
    vesk_test_image im;
    const std::string sixty = text_pattern(std::string(60, 'o'), 'N');
    ASSERT_TRUE(wait_for(s.client, [&](const vesk_test_image &p) {
        text_position at;
        return main_text_following(p) && find_text_line(p, sixty, &at);
    }, &im, "split_0_following"));
    const int reports = status_reports(s.server, 0);

    ASSERT_TRUE(s.client.menu_keys({"alt+p", "i"}));
    ASSERT_TRUE(s.client.key("Prior"));
    ASSERT_TRUE(wait_for(s.client, [&](const vesk_test_image &p) {
        int sep = separator_row(p);
        return main_text_locked(p) && sep > 0 && shown_below(p, sixty, sep);
    }, &im, "split_1_page_up"))
        << "separator at " << separator_row(im);
    const int sep = separator_row(im);
    const int bottom = display_bottom(im);
    // The tail: a third of the text in whole lines, at least four.
    EXPECT_GE(bottom - 1 - (sep + 2), 4 * text_cell_height);
    EXPECT_LE(bottom - 1 - (sep + 2), (bottom - 3) / 3 + 1);
    // Above: the place Page Up went to, its lowest row right above the separator.
    const int old_place = row_length(im, sep - 1 - text_cell_height);
    EXPECT_GT(old_place, 10);
    EXPECT_LT(old_place, 55);
    const std::string above = rows_above(im, sep);

    ASSERT_TRUE(s.server.send(0, "\x1b[1m\x1b[33mfresh news\x1b[0m\r\n"));
    const std::string news = text_pattern("fresh news", 'Y');
    EXPECT_TRUE(wait_for(s.client, [&](const vesk_test_image &p) {
        return main_text_locked(p) && separator_row(p) == sep && shown_below(p, news, sep);
    }, &im, "split_2_new_line_below"));
    EXPECT_TRUE(shown_below(im, sixty, sep)) << "the row before it is still below";
    EXPECT_EQ(row_length(im, sep - 1 - text_cell_height), old_place);
    EXPECT_TRUE(rows_above(im, sep) == above) << "not one pixel above the separator changed";

    ASSERT_TRUE(s.client.key("ctrl+q"));
    EXPECT_TRUE(wait_for(s.client, [&](const vesk_test_image &p) {
        text_position at;
        return main_text_following(p) && separator_row(p) == -1 && find_text_line(p, news, &at) &&
               at.y > display_bottom(p) - 3 * text_cell_height;
    }, &im, "split_3_unlocked"));

    EXPECT_EQ(status_reports(s.server, 0), reports) << "the setting is not reported to the server";
    EXPECT_TRUE(s.typed_lines().empty()) << testing::PrintToString(s.typed_lines());

    std::string settings;
    ASSERT_TRUE(s.quit_and_read_settings("Splitter", &settings));
    long value = -1;
    EXPECT_TRUE(settings_value(settings, "split_view_enable", &value)) << settings;
    EXPECT_EQ(value, 1);
    size_t flash = settings.find("<colorflash_enable>");
    size_t split = settings.find("<split_view_enable>");
    ASSERT_NE(flash, std::string::npos);
    EXPECT_LT(flash, split);
    EXPECT_EQ(settings.find('\n', flash) + 1, settings.rfind('\n', split) + 1) << "the leaf right after it";

    // The next start reads the leaf: Page Up splits at once.
    ASSERT_TRUE(s.client.start(s.server.port())) << s.client.log();
    ASSERT_TRUE(s.client.find_window());
    ASSERT_TRUE(s.server.wait_for_connection_count(2, wait_ms));
    ASSERT_TRUE(s.server.wait_for_line_count(1, 1, wait_ms));
    ASSERT_TRUE(s.server.send_tag(1, "login", "Splitter"));
    ASSERT_TRUE(s.client.wait_for_title("Morvane - Player Splitter", wait_ms));
    ASSERT_TRUE(s.server.send(1, o_rows(1, 60)));
    ASSERT_TRUE(wait_for(s.client, [&](const vesk_test_image &p) {
        text_position at;
        return main_text_following(p) && find_text_line(p, sixty, &at);
    }, &im, "split_4_next_start"));
    ASSERT_TRUE(s.client.key("Prior"));
    EXPECT_TRUE(wait_for(s.client, [&](const vesk_test_image &p) {
        int row = separator_row(p);
        return main_text_locked(p) && row > 0 && shown_below(p, sixty, row);
    }, &im, "split_5_next_start_page_up"));
    s.client.stop();
}
