// Typing in the input line, as the server and the text pane see it: lines
// reach the server, local echo after login with the separator line, the
// client's own commands ("//CLEAR", "//break", "quit" while disconnected)
// and keypad walking with a held key.
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "harness.h"
#include "text_pane.h"

namespace {

const int wait_ms = 10000;

using session = vesk_test_session;

std::string repeat(char c, int n)
{
    return std::string(static_cast<size_t>(n), c);
}

// The echo of a typed command while logged in: ">" and "<" in bold yellow
// around the command in the default grey, and below it the separator, 73
// hyphens in bold white.
std::vector<std::string> echo_block(const std::string &command)
{
    return {"Y" + text_pattern(command, 'N') + "Y", repeat('B', 73)};
}

const char room_text[] = "\x1b[1m\x1b[36mVillage Square\x1b[0m\r\n"
                         "Cobblestones ring a weathered statue of a rider.\r\n"
                         "\x1b[0m\x1b[36m[Exits: north east south west]\x1b[0m\r\n";

TEST(TextAndInput, TypedLineIsSentAndEchoedWithSeparatorAfterLogin)
{
    session s;
    ASSERT_TRUE(s.start("Tester")) << s.client.log();
    ASSERT_TRUE(s.server.send(0, room_text));
    ASSERT_TRUE(s.client.type_line("look"));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "look", wait_ms)) << s.client.log();

    text_position echo;
    vesk_test_image image;
    ASSERT_TRUE(wait_for_text_block(s.client, echo_block("look"), wait_ms, &echo, &image,
                                    e2e_shot_path("echo_separator")));
    // Two blank lines separate the echo from the server's text above it.
    EXPECT_TRUE(text_line_at(image, "", echo.x, echo.y - text_cell_height));
    EXPECT_TRUE(text_line_at(image, "", echo.x, echo.y - 2 * text_cell_height));
    EXPECT_TRUE(text_line_at(image, "*" + text_pattern("Exits: north east south west]", '*'), echo.x,
                             echo.y - 3 * text_cell_height));

    // An empty line is sent as an empty line and echoed as "><" without separator.
    ASSERT_TRUE(s.client.key("Return"));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "", wait_ms));
    std::vector<std::string> both = echo_block("look");
    both.push_back("YY");
    EXPECT_TRUE(wait_for_text_block(s.client, both, wait_ms, nullptr, nullptr, e2e_shot_path("echo_empty_line")));
    EXPECT_EQ(s.typed_lines(), (std::vector<std::string>{"look", ""}));
}

TEST(TextAndInput, ClearInCapitalsBlanksTheTextPaneAndIsNotSent)
{
    session s;
    ASSERT_TRUE(s.start("Tester")) << s.client.log();
    ASSERT_TRUE(s.server.send(0, room_text));
    ASSERT_TRUE(s.client.type_line("look"));
    text_position echo;
    vesk_test_image image;
    ASSERT_TRUE(wait_for_text_block(s.client, echo_block("look"), wait_ms, &echo, &image));

    // The room text, the echo and the separator: ten lines of the pane (the
    // separator is its last line; a margin keeps the pane's border out).
    const int x0 = echo.x, x1 = echo.x + 80 * text_cell_width;
    const int y0 = echo.y - 8 * text_cell_height, y1 = echo.y + 2 * text_cell_height - 3;
    ASSERT_GT(ink_pixels(image, x0, y0, x1, y1), 0);

    ASSERT_TRUE(s.client.type_line("//CLEAR"));
    bool blank = wait_until([&] { return s.client.window_image(&image) && ink_pixels(image, x0, y0, x1, y1) == 0; },
                            wait_ms, 50);
    image.save_png(e2e_shot_path("clear_capitals"));
    EXPECT_TRUE(blank) << ink_pixels(image, x0, y0, x1, y1) << " inked pixels left";

    ASSERT_TRUE(s.client.type_line("after"));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "after", wait_ms));
    EXPECT_EQ(s.typed_lines(), (std::vector<std::string>{"look", "after"}));
}

TEST(TextAndInput, HeldKeypadEightSendsNorthOnce)
{
    session s;
    ASSERT_TRUE(s.start()) << s.client.log();

    // The display repeats held keys (else this test would prove nothing):
    // a held letter types many.
    ASSERT_TRUE(s.client.key_down("x"));
    usleep(1000 * 1000);
    ASSERT_TRUE(s.client.key_up("x"));
    ASSERT_TRUE(s.client.key("Return"));
    std::string repeated;
    ASSERT_TRUE(s.server.wait_for_line(0, starts_with("x"), wait_ms, &repeated));
    ASSERT_GT(repeated.size(), 2u) << "the display does not repeat held keys";

    ASSERT_TRUE(s.client.key_down("KP_8"));
    usleep(1000 * 1000);
    ASSERT_TRUE(s.client.key_up("KP_8"));
    // Released, the key walks again.
    ASSERT_TRUE(s.client.key("KP_8"));
    ASSERT_TRUE(s.client.type_line("done"));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "done", wait_ms));
    EXPECT_EQ(s.typed_lines(), (std::vector<std::string>{repeated, "north", "north", "done"}));
}

TEST(TextAndInput, BreakSendsControlCLineAndNearMissesGoToTheServer)
{
    session s;
    ASSERT_TRUE(s.start()) << s.client.log();
    ASSERT_TRUE(s.client.type_line("//break"));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "\x03", wait_ms)) << s.client.log();
    // Not client commands: a longer word than "//quit", and "//q", which
    // abbreviates nothing that long.
    ASSERT_TRUE(s.client.type_line("//quitx"));
    ASSERT_TRUE(s.client.type_line("//q"));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "//q", wait_ms));
    EXPECT_EQ(s.typed_lines(), (std::vector<std::string>{"\x03", "//quitx", "//q"}));
    EXPECT_NE(s.server.received(0).find("\n\x03\n"), std::string::npos);
    EXPECT_TRUE(s.client.running());
}

// Control-V pastes what another program put on the clipboard (the client
// first rewrites the clipboard as plain text, then pastes), and Return sends
// it like a typed line; Control-C copies the line's selected text.
TEST(TextAndInput, ClipboardPasteAndCopyThroughTheInputLine)
{
    session s;
    ASSERT_TRUE(s.start()) << s.client.log();
    const std::vector<std::string> env = {"DISPLAY=" + s.client.display()};
    // xclip stays in the background as the clipboard's owner until another
    // program (here the client) takes it over, or the display ends.
    ASSERT_EQ(run_command({"sh", "-c",
                           "printf %s 'say pasted words' | xclip -selection clipboard -i >/dev/null 2>&1"},
                          env, wait_ms),
              0);
    ASSERT_TRUE(wait_until(
        [&] {
            std::string out;
            return run_command({"xclip", "-selection", "clipboard", "-o"}, env, 2000, &out) == 0 &&
                   out == "say pasted words";
        },
        wait_ms, 50));

    ASSERT_TRUE(s.client.key("ctrl+v"));
    ASSERT_TRUE(s.client.key("Return"));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "say pasted words", wait_ms)) << s.client.log();
    EXPECT_EQ(s.typed_lines(), (std::vector<std::string>{"say pasted words"}));

    // The clipboard still holds the text (now served by the client), so a
    // second paste gives the same line.
    ASSERT_TRUE(s.client.key("ctrl+v"));
    ASSERT_TRUE(s.client.key("Return"));
    ASSERT_TRUE(wait_until([&] { return s.typed_lines().size() >= 2; }, wait_ms)) << s.client.log();
    EXPECT_EQ(s.typed_lines(), (std::vector<std::string>{"say pasted words", "say pasted words"}));

    // Control-C with text selected in the line copies it for other programs
    // and keeps the line (no break is sent).
    ASSERT_TRUE(s.client.type_text("copy me"));
    ASSERT_TRUE(s.client.key("ctrl+a"));
    ASSERT_TRUE(s.client.key("ctrl+c"));
    std::string copied;
    EXPECT_TRUE(wait_until(
        [&] {
            return run_command({"xclip", "-selection", "clipboard", "-o"}, env, 2000, &copied) == 0 &&
                   copied == "copy me";
        },
        wait_ms, 50))
        << copied;
    ASSERT_TRUE(s.client.key("Return"));
    ASSERT_TRUE(wait_until([&] { return s.typed_lines().size() >= 3; }, wait_ms)) << s.client.log();
    EXPECT_EQ(s.typed_lines(), (std::vector<std::string>{"say pasted words", "say pasted words", "copy me"}));
}

// "//history" shows its listing at once, also before login when no echo has
// asked for a repaint and the server sends nothing more. The command itself
// is stored before it runs, so it is the newest line listed.
TEST(TextAndInput, HistoryListingShowsWithoutFurtherOutput)
{
    session s;
    ASSERT_TRUE(s.start()) << s.client.log();
    ASSERT_TRUE(s.client.type_line("look"));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "look", wait_ms));
    ASSERT_TRUE(s.client.type_line("//history"));
    EXPECT_TRUE(wait_for_text_block(s.client,
                                    {text_pattern("Recent Command History:", 'N'), text_pattern(" 3 - connect", 'N'),
                                     text_pattern(" 2 - look", 'N'), text_pattern(" 1 - //history", 'N')},
                                    wait_ms, nullptr, nullptr, e2e_shot_path("history_listing")));
    EXPECT_EQ(s.typed_lines(), (std::vector<std::string>{"look"}));
}

TEST(TextAndInput, WhileDisconnectedQDoesNothingAndQuitEndsTheClient)
{
    session s;
    ASSERT_TRUE(s.start("Tester")) << s.client.log();
    ASSERT_TRUE(s.server.close_connection(0));
    ASSERT_TRUE(s.client.wait_for_title("Morvane", wait_ms));

    // "q" is too short for "quit": nothing happens, and the next command
    // still works.
    ASSERT_TRUE(s.client.type_line("q"));
    ASSERT_TRUE(s.client.type_line("co " + std::to_string(s.server.port())));
    ASSERT_TRUE(s.server.wait_for_connection_count(2, wait_ms)) << s.client.log();
    ASSERT_TRUE(s.server.wait_for_line_count(1, 1, wait_ms));
    EXPECT_TRUE(s.client.running());

    ASSERT_TRUE(s.server.send_tag(1, "login", "Tester"));
    ASSERT_TRUE(s.client.wait_for_title("Morvane - Player Tester", wait_ms));
    ASSERT_TRUE(s.server.close_connection(1));
    ASSERT_TRUE(s.client.wait_for_title("Morvane", wait_ms));
    ASSERT_TRUE(s.client.type_line("quit"));
    int status = -1;
    ASSERT_TRUE(s.client.wait_for_exit(wait_ms, &status)) << s.client.log();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
