// The player's scripts in the running client: a script in a fresh home
// directory, loaded at login; an alias typed in the input line reaching the
// server as its expansion; triggers answering, hiding and colouring lines;
// the //alias and //trigger commands writing the character's aliases file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "text_pane.h"

namespace {

const int wait_ms = 10000;

bool contains(const std::vector<std::string> &lines, const std::string &line)
{
    for (const std::string &l : lines)
        if (l == line)
            return true;
    return false;
}

// Pixels of a cell that are clearly red: red ink with little green and blue
// (bright red is 0xFF5555; antialiased shades keep the proportions).
int red_pixels(const vesk_test_image &image, int x, int y)
{
    int n = 0;
    for (int j = 1; j < text_cell_height - 1; j++) {
        for (int i = 1; i < text_cell_width - 1; i++) {
            long c = image.at(x + i, y + j);
            int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
            if (c >= 0 && r >= 0x60 && g * 2 < r && b * 2 < r)
                n++;
        }
    }
    return n;
}

std::vector<std::string> x_env(vesk_test_client &client) { return {"DISPLAY=" + client.display()}; }

// Saves the main display's log as HTML through File, Save Logfile (the name
// ends in ".html"). A second try when the first dialog did not take the name
// (the toolkit's dialog sometimes ignores keys typed before it is ready).
bool save_html_log(vesk_test_client &client, const std::string &path)
{
    for (int attempt = 0; attempt < 2; attempt++) {
        std::string dialog;
        auto find_dialog = [&] {
            return run_command({"xdotool", "search", "--name", "^Save Logfile$"}, x_env(client), 2000, &dialog) == 0 &&
                   !dialog.empty();
        };
        if (find_dialog()) {  // a dialog left by the first try
            run_command({"xdotool", "key", "--window", dialog.substr(0, dialog.find('\n')), "Escape"}, x_env(client),
                        5000);
            wait_until([&] { return !find_dialog(); }, wait_ms, 100);
        }
        if (!client.key("alt+f") || !client.key("s") || !wait_until(find_dialog, wait_ms, 100))
            continue;
        dialog = dialog.substr(0, dialog.find('\n'));
        run_command({"xdotool", "windowfocus", "--sync", dialog}, x_env(client), 5000);
        usleep(300000);
        run_command({"xdotool", "key", "--window", dialog, "ctrl+a"}, x_env(client), 5000);
        run_command({"xdotool", "type", "--delay", "20", path}, x_env(client), 20000);
        client.screenshot(e2e_shot_path("scripting_log_dialog"));
        run_command({"xdotool", "key", "Return"}, x_env(client), 5000);
        if (wait_until([&] { return read_file(path).find("</html>") != std::string::npos; }, wait_ms, 100))
            return true;
    }
    return false;
}

TEST(ScriptingE2E, ScriptAliasesTriggersGagAndHighlightInTheRunningClient)
{
    vesk_test_session s;
    ASSERT_TRUE(s.start()) << s.client.log();
    // The script goes into the fresh home before the login that loads it.
    std::string folder = s.client.home() + "/.Morvane/scripts";
    ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
    std::ofstream(folder + "/Tester.lua") << R"(-- written by the test
alias("^ka (%w+)$", "kill %1")
alias("^loot$", "get all corpse\nsac corpse")
trigger("^The guard says hello", "say hi back")
trigger("SECRET", nil, {gag = true})
trigger("treasure", nil, {highlight = "bright red"})
on("login", function() send("scripts loaded for " .. character().name) end)
)";
    ASSERT_TRUE(s.server.send_tag(0, "login", "Tester"));
    ASSERT_TRUE(s.server.wait_for_line(0, starts_with("qorinstatus "), wait_ms)) << s.client.log();
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "scripts loaded for Tester", wait_ms)) << s.client.log();

    // A typed alias reaches the server as its expansion, one line each.
    ASSERT_TRUE(s.client.type_line("ka rat"));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "kill rat", wait_ms)) << s.client.log();
    ASSERT_TRUE(s.client.type_line("loot"));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "sac corpse", wait_ms));
    ASSERT_TRUE(s.client.type_line("look"));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "look", wait_ms));
    std::vector<std::string> typed = s.typed_lines();
    EXPECT_FALSE(contains(typed, "ka rat"));
    EXPECT_FALSE(contains(typed, "loot"));
    EXPECT_TRUE(contains(typed, "get all corpse"));

    // A trigger answers a line that arrives in pieces and in colour.
    ASSERT_TRUE(s.server.send(0, "\x1b[36mThe gu"));
    usleep(100000);
    ASSERT_TRUE(s.server.send(0, "ard says hello.\x1b[0m\r\n"));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "say hi back", wait_ms)) << s.client.log();

    // A gagged line is not shown; the lines around it are, one under the other.
    ASSERT_TRUE(s.server.send(0, "before the gag\r\nthe SECRET line\r\nafter the gag\r\na treasure chest\r\n"));
    vesk_test_image image;
    text_position where;
    ASSERT_TRUE(wait_for_text_block(s.client,
                                    {text_pattern("before the gag", 'N'), text_pattern("after the gag", 'N'),
                                     text_pattern("a treasure chest", '*')},
                                    wait_ms, &where, &image, e2e_shot_path("scripting_gag_highlight")))
        << s.client.log();
    // The highlighted word in bright red, the words around it not.
    const int y = where.y + 2 * text_cell_height;
    for (int cell = 0; cell < 16; cell++) {
        int red = red_pixels(image, where.x + cell * text_cell_width, y);
        if (cell >= 2 && cell < 10)
            EXPECT_GT(red, 4) << "cell " << cell << " of \"a treasure chest\" is not red";
        else
            EXPECT_EQ(red, 0) << "cell " << cell << " of \"a treasure chest\" is red";
    }

    // A prompt without a line end is held for the triggers a moment, then shown.
    ASSERT_TRUE(s.server.send(0, "<100hp 80mv> "));
    EXPECT_TRUE(wait_for_text_block(s.client, {text_pattern("<100hp 80mv>", 'N')}, wait_ms, nullptr, nullptr,
                                    e2e_shot_path("scripting_prompt")))
        << s.client.log();
    ASSERT_TRUE(s.server.send(0, "\r\n"));

    // The input line's own commands: they define, save and never reach the server.
    size_t before = s.server.lines(0).size();
    ASSERT_TRUE(s.client.type_line("//alias gg get gold;say thanks"));
    ASSERT_TRUE(s.client.type_line("//trigger ^You are hungry => eat bread"));
    ASSERT_TRUE(s.client.type_line("gg"));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "say thanks", wait_ms, before)) << s.client.log();
    ASSERT_TRUE(s.server.send(0, "You are hungry.\r\n"));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "eat bread", wait_ms, before)) << s.client.log();
    typed = s.typed_lines();
    for (const std::string &l : typed)
        EXPECT_EQ(l.find("//"), std::string::npos) << l;
    std::string saved = read_file(folder + "/Tester.aliases.lua");
    EXPECT_NE(saved.find("alias(\"^gg%f[%s\\000]%s*(.-)$\", \"get gold\\nsay thanks\")"), std::string::npos) << saved;
    EXPECT_NE(saved.find("trigger(\"^You are hungry\", \"eat bread\")"), std::string::npos) << saved;

    // The saved log has the lines around the gagged one, not the gagged one.
    std::string log_path = s.client.home() + "/session.html";
    ASSERT_TRUE(save_html_log(s.client, log_path)) << s.client.log();
    std::string log = read_file(log_path);
    EXPECT_NE(log.find("before the gag"), std::string::npos);
    EXPECT_NE(log.find("after the gag"), std::string::npos);
    EXPECT_EQ(log.find("SECRET"), std::string::npos);
    // The colour reached the log too.
    EXPECT_NE(log.find("treasure</span>"), std::string::npos) << log;
    s.client.stop();
}

TEST(ScriptingE2E, BeforeLoginTheCommandsAreRefusedAndAfterItTheyStartTheScripts)
{
    vesk_test_session s;
    ASSERT_TRUE(s.start()) << s.client.log();
    ASSERT_TRUE(s.client.type_line("//lua send('x')"));
    ASSERT_TRUE(s.client.type_line("//alias a b"));
    ASSERT_TRUE(s.client.type_line("marker"));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "marker", wait_ms));
    EXPECT_EQ(s.typed_lines(), std::vector<std::string>{"marker"});
    vesk_test_image image;
    EXPECT_TRUE(wait_for_text_block(s.client, {text_pattern("Scripts run only while a character is logged in.", 'Y')},
                                    wait_ms, nullptr, &image, e2e_shot_path("scripting_before_login")));
    struct stat st;
    EXPECT_NE(stat((s.client.home() + "/.Morvane/scripts").c_str(), &st), 0);

    // A character without script files: the first alias makes the interpreter and the file.
    ASSERT_TRUE(s.server.send_tag(0, "login", "Fresh"));
    ASSERT_TRUE(s.server.wait_for_line(0, starts_with("qorinstatus "), wait_ms)) << s.client.log();
    ASSERT_TRUE(s.client.type_line("//alias gg get gold"));
    ASSERT_TRUE(s.client.type_line("gg"));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "get gold", wait_ms)) << s.client.log();
    ASSERT_TRUE(s.client.type_line("//lua send('from lua ' .. character().name)"));
    ASSERT_TRUE(s.server.wait_for_line_equal(0, "from lua Fresh", wait_ms)) << s.client.log();
    EXPECT_EQ(s.typed_lines(), (std::vector<std::string>{"marker", "get gold", "from lua Fresh"}));
    EXPECT_NE(read_file(s.client.home() + "/.Morvane/scripts/Fresh.aliases.lua").find("get gold"), std::string::npos);
    s.client.stop();
}

}  // namespace
