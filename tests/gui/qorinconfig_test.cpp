// The settings model and its files: setters and their user-interface effects
// (through a recording fake), the load rules, configuration switching at
// login, the main and character files (golden files), the preferences store
// with its legacy keys, the first start, and saves that fail part-way.
//
// Every test runs against a temporary HOME and XDG_CONFIG_HOME. The toolkit
// is running (the preferences store needs it); the global fonts are hidden
// while a test runs so that settings never depend on, or change, fonts of
// other tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <wx/fileconf.h>

#include "qorinconfig.h"
#include "single_config.h"
#include "temp_home.h"
#include "qorinconfig_deprecated.h"
#include "util.h"
#include "vesk_font.h"
#include "vesk_xml.h"

namespace {

// Reads the bytes unchanged, so comparisons with golden files are exact. A file that cannot be
// opened gives "<missing>", which keeps it apart from an empty file and is easy to spot in a
// failure message.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates the file or replaces its whole content. The stream closes on return, so the text is on
// file before the next reader opens it. The directory must already exist, since a failed open is
// not reported.
void write_file(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// True for directories as well as files; the tests ask about both.
bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The golden files live next to the tests: tests/golden/config/.
std::string golden(const char *name)
{
    // The path is cut at the last "/gui/": "/src/tests/gui/qorinconfig_test.cpp" becomes
    // "/src/tests". Moving this source file to another folder breaks the lookup, and the
    // comparisons then show "<missing>".
    std::string here = __FILE__;
    std::string tests = here.substr(0, here.rfind("/gui/"));
    return read_file(tests + "/golden/config/" + name);
}

// With no default label a compiler can warn when the enumeration gains a value. The "?" after the
// switch covers values outside the listed ones.
const char *radio_name(vesk_radio_group g)
{
    switch (g) {
    case RADIO_LAYOUT: return "layout";
    case RADIO_GROUP_DISPLAY: return "group";
    case RADIO_BUTTON_THEME: return "button_theme";
    case RADIO_BACKGROUND_COLOR: return "background_color";
    case RADIO_BACKGROUND_STYLE: return "background_style";
    }
    return "?";
}

// Records every user-interface effect as one line of a transcript.
struct recording_ui : vesk_settings_ui {
    std::vector<std::string> calls;
    // The two numbers are the fake's answers to panes_exist() and start_audio(). A test sets one
    // to 0 to play a window whose panes are not there yet or a sound system that does not start.
    int panes = 1;
    int audio_starts = 1;

    void log(const std::string &s) { calls.push_back(s); }
    // Joins the calls with "; " in the order they came, so one string comparison checks which
    // effects happened, their arguments and their order. No calls give an empty string.
    std::string transcript() const
    {
        std::string t;
        for (const auto &c : calls)
            t += (t.empty() ? "" : "; ") + c;
        return t;
    }

    void check_menu_item(vesk_check_item item, int on) override
    {
        // The label is logged as the menu holds it, with its "&" for the shortcut letter, so
        // expected strings read like "check S&ky Bar 0".
        log(std::string("check ") + vesk_check_item_label(item) + " " + std::to_string(on));
    }
    void check_radio_item(vesk_radio_group g, int v) override
    {
        log(std::string("radio ") + radio_name(g) + " " + std::to_string(v));
    }
    int panes_exist() override { return panes; }
    void relayout() override { log("relayout"); }
    void layout_change() override { log("layout_change"); }
    void reset_scrollbars() override { log("reset_scrollbars"); }
    void global_change_theme(int redraw) override { log("theme " + std::to_string(redraw)); }
    void global_font_resync() override { log("font_resync"); }
    void button_font_resync() override { log("button_font_resync"); }
    void show_channel_window(int s) override { log("show_channel " + std::to_string(s)); }
    void show_status_bar(int s) override { log("show_status_bar " + std::to_string(s)); }
    void show_sky_bar(int s) override { log("show_sky_bar " + std::to_string(s)); }
    void show_status_display(int s) override { log("show_status_display " + std::to_string(s)); }
    void hide_group_display() override { log("hide_group"); }
    void status_display_show_exp(int on) override { log("status_exp " + std::to_string(on)); }
    void status_display_show_hp(int on) override { log("status_hp " + std::to_string(on)); }
    void status_display_show_enemy_hp(int on) override { log("status_enemy " + std::to_string(on)); }
    void set_automap_size(int s) override { log("automap_size " + std::to_string(s)); }
    void enable_menu_items() override { log("enable_menus"); }
    void update_automap() override { log("update_automap"); }
    int start_audio() override
    {
        // Logged before the answer, so a start that fails still shows in the transcript.
        log("start_audio");
        return audio_starts;
    }
    void stop_audio() override { log("stop_audio"); }
};

// Gives each test its own folder and a blank settings model. The model and the globals around it
// are static and outlive a test, so they are cleared both before and after each one, and the fonts
// are put back at the end.
class ConfigTest : public ::testing::Test {
protected:
    std::unique_ptr<temp_home> folder;
    std::string root, home, xdg, dir;
    vesk_font *saved_fonts[3];
    int saved_font_size;

    void SetUp() override
    {
        folder.reset(new temp_home("qorinconfig_test", "home"));
        ASSERT_TRUE(folder->ok());
        root = folder->root;
        home = folder->home;
        xdg = folder->xdg;
        // Only the name is set here. The directory does not exist until use_directory() or the
        // code under test makes it, which the first-start test relies on.
        dir = home + "/.Morvane";
        saved_fonts[0] = global_font;
        saved_fonts[1] = global_button_small_font;
        saved_fonts[2] = global_button_large_font;
        saved_font_size = global_font_size;
        // With null fonts the code cannot restyle a live font, and the size of 10 set next is a
        // known starting value for the expectations on font_size.
        global_font = global_button_small_font = global_button_large_font = nullptr;
        global_font_size = 10;
        reset_state();
    }

    void TearDown() override
    {
        // The recorder is a local of the test body and is already destroyed, so the pointer is
        // dropped before any settings code runs again.
        QorinConfig::set_ui(nullptr);
        reset_state();
        global_font = saved_fonts[0];
        global_button_small_font = saved_fonts[1];
        global_button_large_font = saved_fonts[2];
        global_font_size = saved_font_size;
        folder.reset();
    }

    // As at program start: nothing loaded.
    static void reset_state()
    {
        QorinConfig::reset();
        // "NO_NAME" stands for nothing loaded. An empty string would not do, because that is the
        // real name of the unnamed default configuration.
        loaded_config_name = "NO_NAME";
        free(global_config_directory_path);
        // Cleared after the free so that the next call, which frees again, finds null. Tests also
        // call this function in the middle, to play a restart.
        global_config_directory_path = nullptr;
        memset(global_uuid, 0, sizeof(global_uuid));
        global_uuid_create_time = global_last_voting_time = global_last_voting_reminder_time = 0;
        global_voting_reminder_enable = 1;
        global_status_report_due = 0;
        // Releases the name and address of every slot, so no entry carries over into the next test
        // or the next simulated start.
        for (auto &v : voting_urls) {
            free_string(&v.name);
            free_string(&v.url);
        }
    }

    void use_directory()
    {
        // The result is ignored because the directory may already be there, as when a test calls
        // this again after reset_state().
        mkdir(dir.c_str(), 0700);
        // A heap copy, because reset_state() gives it to free(). Call reset_state() before setting
        // the path a second time, or the first copy leaks.
        global_config_directory_path = strdup(dir.c_str());
    }

    std::string store_path() const { return xdg + "/morvane/preferences.ini"; }

    // A current unnamed default configuration, as after a first start.
    void start_with_default()
    {
        use_directory();
        // With no files in the directory, loading creates the default configuration and makes it
        // current.
        QorinConfig::load_system_config_file();
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(QorinConfig::current(), nullptr);
    }

    // Reads one "single_config" element holding name "T" and body.
    qorinconfig *load_single(const std::string &body)
    {
        std::string path = root + "/single.cfg";
        // The closing tag is added here, so this helper cannot play a file that breaks off; the
        // damaged-file cases open the reader themselves.
        write_file(path, "<single_config>\n<name>T</name>\n" + body + "\n</single_config>\n");
        FILE *f = fopen(path.c_str(), "rb");
        load_single_configs(f);
        fclose(f);
        // The pointer belongs to the settings list, so it must not be used after the next reset().
        // It is null if no configuration named "T" was read.
        return QorinConfig::get("T");
    }

    // The configuration of the golden files.
    static qorinconfig arwen()
    {
        // Many values differ on purpose from those of a fresh configuration, such as an input
        // height of 60 instead of 48 and an automap size of 15 instead of 11, so a setting that is
        // not saved or loaded shows up.
        qorinconfig c;
        c.name = "Arwen";
        c.font = "DejaVu Sans Mono 11";
        c.font_size = 11;
        c.button_font = "DejaVu Sans Mono Bold 8";
        c.button_font_size = 8;
        c.keypad_walking = 0;
        c.compact_mode = 1;
        c.cmd_separator = 0;
        c.cmd_pushthrough = 1;
        c.direction_button_enable = 1;
        c.sky_bar = 0;
        c.enemy_hpbar_enable = 0;
        c.group_status_display = 2;
        c.current_layout = 1;
        c.current_theme = 40;
        c.current_background_theme = 90;
        c.font_colors_setting = 2;
        c.theme_bg_setting = 4;
        c.automap_docked = 0;
        c.automap_size = 15;
        c.input_height = 60;
        c.channel_window_enable = 1;
        c.channel_window_height = 30;
        c.channel_window_dupe = 0;
        return c;
    }

    static void add_popup(qorinconfig &c, const char *name, int x, int y, int w, int h)
    {
        popup_data *p = new popup_data;
        // Clears the whole record before the name is set, so no field holds leftover memory.
        // Clearing it afterwards would wipe the name.
        memset(p, 0, sizeof(*p));
        popup_data_set_name(p, name);
        p->x = x;
        p->y = y;
        p->width = w;
        p->height = h;
        p->columns = 80; // memory only
        // New records go to the front of the list, so placements are met in the reverse of the
        // order they were added.
        p->next = c.popup_window_list;
        c.popup_window_list = p;
    }

    bool store_has(const std::string &key)
    {
        // Opens the store anew for each question, so the answer comes from the file on disk and
        // not from anything the settings code holds in memory. Only the local file is consulted,
        // never a system-wide one.
        wxFileConfig store("Morvane", wxEmptyString, store_path(), wxEmptyString,
                           wxCONFIG_USE_LOCAL_FILE);
        return store.HasEntry(key);
    }
    wxString store_read(const std::string &key)
    {
        wxFileConfig store("Morvane", wxEmptyString, store_path(), wxEmptyString,
                           wxCONFIG_USE_LOCAL_FILE);
        // The default value tells an absent key from one stored with an empty value, a difference
        // the voting menu checks depend on.
        return store.Read(key, "<missing>");
    }
};

// ------------------------------------------------------------ files

TEST_F(ConfigTest, MainAndCharacterFilesMatchTheGoldenFiles)
{
    use_directory();
    qorinconfig c = arwen();
    add_popup(c, "map", 0, 5, 0, 0);
    // The name holds the characters XML has to escape and one coordinate is negative, so both
    // forms are covered by the golden file.
    add_popup(c, "chat <&>", 10, -20, 300, 200);
    QorinConfig::add(&c);
    // Sets by hand what a login would set: the name of the current configuration, which the main
    // file then records.
    loaded_config_name = "Arwen";
    QorinConfig::SetSystemAudio(0);
    EXPECT_EQ(save_system_config(), 1);
    EXPECT_EQ(read_file(dir + "/morvane.cfg"), golden("morvane.cfg"));
    EXPECT_EQ(read_file(dir + "/Arwen.cfg"), golden("Arwen.cfg"));
    // Files are first written under a ".tmp" name and then take the place of the real one, so a
    // completed save must leave no such file behind.
    EXPECT_FALSE(exists(dir + "/Arwen.cfg.tmp"));
    EXPECT_FALSE(exists(dir + "/morvane.cfg.tmp"));
}

TEST_F(ConfigTest, GoldenCharacterFileReadsBackToTheSameFile)
{
    use_directory();
    write_file(dir + "/morvane.cfg", golden("morvane.cfg"));
    write_file(dir + "/Arwen.cfg", golden("Arwen.cfg"));
    QorinConfig::load_system_config_file();
    qorinconfig *c = QorinConfig::current();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(QorinConfig::GetName(), "Arwen");
    EXPECT_EQ(QorinConfig::GetSystemAudio(), 0);
    // The file holds the name in escaped form, but the lookup takes the plain one, so reading must
    // have turned the entities back into characters.
    popup_data p = QorinConfig::GetPopupData("chat <&>");
    EXPECT_EQ(p.width, 300);
    EXPECT_EQ(p.y, -20);
    EXPECT_EQ(global_font_size, 11); // fonts applied after loading

    // Both files are emptied first, so a match afterwards can only come from the new save and not
    // from the content written at the start.
    write_file(dir + "/Arwen.cfg", "");
    write_file(dir + "/morvane.cfg", "");
    EXPECT_EQ(save_system_config(), 1);
    // Reading puts each placement at the front, so the two swap places.
    std::string expected = golden("Arwen.cfg");
    // The eight leading spaces are part of the search text; a change of indentation in the writer
    // or the golden file has to be made here too.
    const std::string open = "        <single_popup_window>\n";
    size_t first = expected.find(open);
    size_t second = expected.find(open, first + 1);
    size_t end = expected.find("    </popup_window_list>");
    ASSERT_NE(end, std::string::npos);
    // With the golden text seen as head, placement A, placement B and tail, this builds head, B,
    // A, tail. The second block ends where the closing list tag begins.
    expected = expected.substr(0, first) + expected.substr(second, end - second) +
               expected.substr(first, second - first) + expected.substr(end);
    EXPECT_EQ(read_file(dir + "/Arwen.cfg"), expected);
    EXPECT_EQ(read_file(dir + "/morvane.cfg"), golden("morvane.cfg"));
}

TEST_F(ConfigTest, LoadRulesOfEverySetting)
{
    // Each row writes one element and names the field it should reach. Sizes outside their range
    // go back to the default: font_size 2 and 150 are kept, 1 and 151 give 10. The layout is
    // clamped instead, so -5 gives 0 and 7 gives 2. On/off settings keep the lowest bit, so 2
    // reads as 0 and 3 as 1. Theme codes, even unknown or negative ones, are kept as written.
    struct {
        const char *key;
        int written;
        // A pointer to a member lets a single loop check any integer setting; the key is the
        // element's name in the file.
        int qorinconfig::*field;
        int loaded;
    } cases[] = {
        {"font_size", 1, &qorinconfig::font_size, 10},
        {"font_size", 2, &qorinconfig::font_size, 2},
        {"font_size", 150, &qorinconfig::font_size, 150},
        {"font_size", 151, &qorinconfig::font_size, 10},
        {"button_font_size", 900, &qorinconfig::button_font_size, 900},
        {"automap_size", 0, &qorinconfig::automap_size, 11},
        {"automap_size", 400, &qorinconfig::automap_size, 400},
        {"automap_size", 401, &qorinconfig::automap_size, 11},
        {"input_height", 23, &qorinconfig::input_height, 48},
        {"input_height", 24, &qorinconfig::input_height, 24},
        {"input_height", 800, &qorinconfig::input_height, 800},
        {"channel_window_height", 9, &qorinconfig::channel_window_height, 25},
        {"channel_window_height", 81, &qorinconfig::channel_window_height, 25},
        {"channel_window_height", 10, &qorinconfig::channel_window_height, 10},
        {"current_layout", -5, &qorinconfig::current_layout, 0},
        {"current_layout", 7, &qorinconfig::current_layout, 2},
        {"current_layout", 1, &qorinconfig::current_layout, 1},
        {"theme_bg_setting", -1, &qorinconfig::theme_bg_setting, 3},
        {"theme_bg_setting", 4, &qorinconfig::theme_bg_setting, 4},
        {"font_colors_setting", 4, &qorinconfig::font_colors_setting, 0},
        {"font_colors_setting", 3, &qorinconfig::font_colors_setting, 3},
        {"group_status_display", 3, &qorinconfig::group_status_display, 0},
        {"group_status_display", -1, &qorinconfig::group_status_display, 0},
        {"current_theme", 33, &qorinconfig::current_theme, 33},
        {"current_background_theme", -7, &qorinconfig::current_background_theme, -7},
        {"status_bar", 2, &qorinconfig::status_bar, 0},
        {"status_bar", 3, &qorinconfig::status_bar, 1},
        {"colorflash_enable", 2, &qorinconfig::colorflash_enable, 0},
        {"channel_window_enable", 3, &qorinconfig::channel_window_enable, 1},
        {"hp_display", 5, &qorinconfig::hp_display, 1},
    };
    for (const auto &c : cases) {
        // Every case loads a configuration called "T", so the one from the previous row has to go
        // first or the lookup could find it.
        QorinConfig::reset();
        std::string body = "<" + std::string(c.key) + ">" + std::to_string(c.written) + "</" +
                           c.key + ">";
        qorinconfig *loaded = load_single(body);
        ASSERT_NE(loaded, nullptr) << body;
        EXPECT_EQ(loaded->*c.field, c.loaded) << body;
    }
}

TEST_F(ConfigTest, TagSpellingsUnknownElementsAndDamagedFiles)
{
    // Each row gives the inside of a configuration and a function that reduces the loaded result
    // to one number, so cases that concern several settings fit the same table.
    struct {
        const char *name;
        const char *body;
        // Some rows pack two settings into one number as height * 1000 + other. 100010 means the
        // height of 100 was read and the font size stayed 10, so the 99 inside the unknown element
        // was skipped. 100003 means a value cut off by the end of the file is still stored, while
        // 100011 shows the default 11 when the tag itself is cut.
        std::function<int(const qorinconfig &)> value;
        int expected;
    } cases[] = {
        {"capitals", "<FONT_SIZE>12</FONT_SIZE>", [](auto &c) { return c.font_size; }, 12},
        {"further word", "<font_size extra words>13</font_size>",
         [](auto &c) { return c.font_size; }, 13},
        {"unknown nested element skipped",
         "<mystery><a><b>1</b></a><font_size>99</font_size></mystery><input_height>100</input_height>",
         [](auto &c) { return c.input_height * 1000 + c.font_size; }, 100010},
        {"not a number keeps the default", "<automap_size>big</automap_size>",
         [](auto &c) { return c.automap_size; }, 11},
        {"a key twice takes the later", "<sky_bar>0</sky_bar><sky_bar>1</sky_bar>",
         [](auto &c) { return c.sky_bar; }, 1},
        {"cut short inside a value", "<input_height>100</input_height><automap_size>3",
         [](auto &c) { return c.input_height * 1000 + c.automap_size; }, 100003},
        {"cut short inside a tag", "<input_height>100</input_height><automap_si",
         [](auto &c) { return c.input_height * 1000 + c.automap_size; }, 100011},
        {"older layout leaf", "<use_new_layout>5</use_new_layout>",
         [](auto &c) { return c.current_layout; }, 1},
        {"older layout leaf zero", "<use_new_layout>0</use_new_layout>",
         [](auto &c) { return c.current_layout; }, 0},
        {"older palette leaves", "<bright_color_display>1</bright_color_display>"
                                 "<gmud_color_display>7</gmud_color_display>"
                                 "<zmud_color_display>0</zmud_color_display>",
         [](auto &c) { return c.font_colors_setting; }, 3},
        {"popup placements, front first",
         "<popup_window_list><single_popup_window><name>a</name><x>1</x><junk><j>2</j></junk>"
         "</single_popup_window><other>x</other><single_popup_window><NAME>b</NAME><Height>7</Height>"
         "</single_popup_window></popup_window_list><sky_bar>0</sky_bar>",
         [](auto &c) {
             // The placement read last comes first, so b is expected before a. Unknown elements
             // inside and beside the placements are skipped, and tag names match in either case.
             // Any mismatch gives -1; otherwise the result is the sky bar value that follows the
             // list, which shows that reading went on at the right place.
             const popup_data *p = c.popup_window_list;
             return (p && !strcmp(p->name, "b") && p->height == 7 && p->next &&
                     !strcmp(p->next->name, "a") && p->next->x == 1 && !p->next->next)
                        ? c.sky_bar
                        : -1;
         },
         0},
    };
    for (const auto &c : cases) {
        QorinConfig::reset();
        std::string body = c.body;
        // The row's name selects this path, so a new case with a broken-off file needs "cut short"
        // in its name.
        if (strstr(c.name, "cut short")) {
            // The file ends right there: the closing tags never come.
            write_file(root + "/single.cfg", "<single_config><name>T</name>" + body);
            FILE *f = fopen((root + "/single.cfg").c_str(), "rb");
            vesk_xml_reader r(f);
            char tag[10000];
            // Takes the opening tag of the configuration, because the loader called next expects
            // to start just inside it.
            ASSERT_EQ(r.read_tag(tag, sizeof(tag)), 1);
            QorinConfig::load_xml_single_system_config(&r);
            // 0 means the end of the file: the loader has used up all the input and came back
            // although no closing tag ever arrived.
            EXPECT_EQ(r.read_tag(tag, sizeof(tag)), 0);
            fclose(f);
        } else {
            load_single(body);
        }
        qorinconfig *loaded = QorinConfig::get("T");
        ASSERT_NE(loaded, nullptr) << c.name;
        EXPECT_EQ(c.value(*loaded), c.expected) << c.name;
    }
}

TEST_F(ConfigTest, EntitiesInNamesRoundTrip)
{
    use_directory();
    qorinconfig c;
    c.name = "a&b";
    // The font name contains text that already looks like entities. Reading it back unchanged is
    // possible only if each "&" is escaped itself.
    c.font = "Sans <&amp;> &quot;";
    QorinConfig::add(&c);
    loaded_config_name = "a&b";
    ASSERT_EQ(save_system_config(), 1);
    // "<" becomes "&lt;", each "&" becomes "&amp;" and ">" becomes "&gt;", so "<&amp;>" is stored
    // as "&lt;&amp;amp;&gt;". The file name keeps the plain "a&b".
    EXPECT_NE(read_file(dir + "/a&b.cfg").find("<font>Sans &lt;&amp;amp;&gt; &amp;quot;</font>"),
              std::string::npos);
    // Everything in memory is dropped, so the names below can only come from the files.
    reset_state();
    use_directory();
    QorinConfig::load_system_config_file();
    EXPECT_EQ(QorinConfig::GetName(), "a&b");
    EXPECT_EQ(QorinConfig::GetFontName(), "Sans <&amp;> &quot;");
}

TEST_F(ConfigTest, CurrentConfigNameIsCutOrDroppedWhenANumber)
{
    use_directory();
    std::string long_name(150, 'x');
    std::string cut(99, 'x');
    // The main file asks for a name of 150 characters but holds a configuration under the first
    // 99. The two meet only if the reader cuts the requested name to that length.
    write_file(dir + "/morvane.cfg",
               std::string(VESK_XML_HEADER) + "<system_config_list>\n<curr_config>" + long_name +
                   "</curr_config>\n<single_config><name>" + cut +
                   "</name><input_height>99</input_height></single_config>\n</system_config_list>\n");
    QorinConfig::load_system_config_file();
    EXPECT_EQ(loaded_config_name, wxString(cut));
    // 99 differs from the default height of 48, so the configuration held in the main file was
    // found and not a fresh one.
    EXPECT_EQ(QorinConfig::GetInputHeight(), 99);
    // A configuration from the main file gets its own character file.
    ASSERT_EQ(save_system_config(), 1);
    EXPECT_NE(read_file(dir + "/" + cut + ".cfg").find("<input_height>99</input_height>"),
              std::string::npos);

    reset_state();
    use_directory();
    write_file(dir + "/morvane.cfg",
               std::string(VESK_XML_HEADER) +
                   "<system_config_list><curr_config>17</curr_config></system_config_list>");
    // The name "17" consists of digits and is dropped, which leaves the empty name. Its character
    // file is the name plus ".cfg", hence a file called just ".cfg", and the font size 13 shows
    // that it was read.
    write_file(dir + "/.cfg", "<single_config><name></name><font_size>13</font_size></single_config>");
    QorinConfig::load_system_config_file();
    EXPECT_EQ(loaded_config_name, "");
    EXPECT_EQ(QorinConfig::GetName(), "");
    EXPECT_EQ(QorinConfig::GetFontSize(), 13);
}

TEST_F(ConfigTest, MainFileWithoutItsClosingTagStillLoads)
{
    use_directory();
    // The text breaks off after the last setting, with the list still open. What was read up to
    // that point has to count.
    write_file(dir + "/morvane.cfg", std::string(VESK_XML_HEADER) +
                                         "<system_config_list>\n    <curr_config>Gimli</curr_config>\n"
                                         "    <system_audio_enable>0</system_audio_enable>\n");
    // The character file lacks its closing tag as well, so both loaders must accept the end of the
    // file as the end of the element.
    write_file(dir + "/Gimli.cfg", "<single_config><name>Gimli</name><sky_bar>0</sky_bar>");
    QorinConfig::load_system_config_file();
    EXPECT_EQ(QorinConfig::GetName(), "Gimli");
    EXPECT_EQ(QorinConfig::GetSkyBar(), 0);
    EXPECT_EQ(QorinConfig::GetSystemAudio(), 0);
}

TEST_F(ConfigTest, SaveFailingPartWayKeepsThePreviousFiles)
{
    use_directory();
    qorinconfig c = arwen();
    QorinConfig::add(&c);
    loaded_config_name = "Arwen";
    std::string previous = golden("Arwen.cfg");
    // "<font_size>11" is 13 characters long, so only the number changes. The file on disk now says
    // 12 while memory says 11, which tells a kept file from a newly written one.
    previous.replace(previous.find("<font_size>11"), 13, "<font_size>12");
    write_file(dir + "/Arwen.cfg", previous);
    // Save first so the store exists and stays small; then let the disk "fill
    // up": no file of this process may grow past 400 bytes.
    ASSERT_EQ(save_system_config(), 1);
    // The save just done replaced this file with size 11, so the distinguishable version is put
    // back.
    write_file(dir + "/Arwen.cfg", previous);
    struct rlimit saved, small;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    small = saved;
    // Only the soft limit is lowered. The hard limit stays, because an ordinary process could not
    // raise it again afterwards.
    small.rlim_cur = 400;
    // Growing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error and the save can report it.
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int result = save_system_config();
    // The limit and the handler are restored before the first expectation, so a failure message or
    // a report file is not cut short as well.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(result, 0);
    // The old character file is still complete: the failure hit the temporary file before it could
    // take the old one's place.
    EXPECT_EQ(read_file(dir + "/Arwen.cfg"), previous);
    EXPECT_FALSE(exists(dir + "/Arwen.cfg.tmp"));
    // The main file holds what was written before the failure and loads.
    reset_state();
    use_directory();
    QorinConfig::load_system_config_file();
    EXPECT_EQ(QorinConfig::GetName(), "Arwen");
    // The 12 comes from the character file that was kept; the 11 in memory was never stored.
    EXPECT_EQ(QorinConfig::GetFontSize(), 12);
}

TEST_F(ConfigTest, SaveKilledAtRandomMomentsLeavesTheOldOrTheNewFiles)
{
    // A child process saves over and over, the font size switching between 12
    // and 13, and is killed (SIGKILL, as a crash or a power cut) at a random
    // moment; every file is then whole: the old content or one of the saved ones.
    use_directory();
    qorinconfig c = arwen();
    QorinConfig::add(&c);
    loaded_config_name = "Arwen";
    // The order matters below: index 0 is the character file, 1 the main file and 2 the
    // preferences store.
    const std::string files[] = {dir + "/Arwen.cfg", dir + "/morvane.cfg", store_path()};
    // For each file, the content after a complete save with sizes 11, 12 and 13, in that order.
    // Entry 0 is the state each round starts from, and the other two are what the child writes.
    std::vector<std::string> whole[3];
    for (int size : {11, 12, 13}) {
        QorinConfig::get("Arwen")->font_size = size;
        ASSERT_EQ(save_system_config(), 1);
        for (int i = 0; i < 3; ++i)
            whole[i].push_back(read_file(files[i]));
    }
    // If the size did not show in the character file, the rounds below could not tell one save
    // from another.
    ASSERT_NE(whole[0][1], whole[0][2]);

    // A fixed seed repeats the same waiting times on every run, though where in a save the kill
    // lands still depends on the machine.
    unsigned seed = 20261214;
    int changed = 0;
    const int rounds = 100;
    for (int round = 0; round < rounds; ++round) {
        // Puts the content for size 11 back, so a round does not depend on how the one before
        // ended.
        for (int i = 0; i < 3; ++i)
            write_file(files[i], whole[i][0]);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The count only bounds the loop in case the kill never comes; normally the child is
            // stopped long before.
            for (int n = 0; n < 100000; ++n) {
                QorinConfig::get("Arwen")->font_size = 12 + n % 2;
                save_system_config();
            }
            // Leaves without running exit handlers or destructors, which belong to the parent: the
            // child must not clean up the shared test folder or print test results.
            _exit(0);
        }
        // Waits between 0 and 59999 microseconds, so just under 60 milliseconds at most.
        usleep(rand_r(&seed) % 60000);
        kill(child, SIGKILL);
        // The files may be read only once the child is really gone. Waiting also clears away its
        // process entry, so 100 rounds leave none behind.
        waitpid(child, nullptr, 0);
        for (int i = 0; i < 3; ++i) {
            std::string now = read_file(files[i]);
            // Each file is judged alone. After a kill the character file may be newer than the
            // main file, but no file may hold anything except one of its three complete contents.
            EXPECT_NE(std::find(whole[i].begin(), whole[i].end(), now), whole[i].end())
                << files[i] << " cut in round " << round << ":\n" << now;
        }
        // Counts the rounds in which at least the first save of the character file got through.
        if (read_file(files[0]) != whole[0][0])
            changed++;
    }
    // The kills fell both inside the first save and after it.
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, rounds);
}

TEST_F(ConfigTest, NamesWithSlashHaveNoCharacterFile)
{
    // From the settings directory home/.Morvane, the name "../evil" would lead to home/evil.cfg,
    // which is where this file is placed. Its sky bar value of 0 would show if it were read.
    write_file(root + "/home/evil.cfg", "<single_config><name>../evil</name><sky_bar>0</sky_bar></single_config>");
    start_with_default();
    QorinConfig::UseConfig("../evil");
    EXPECT_EQ(QorinConfig::GetName(), "../evil");
    EXPECT_EQ(QorinConfig::GetSkyBar(), 1); // the file outside was not read
    std::string before = read_file(root + "/home/evil.cfg");
    // The name is passed over without counting as a failure, so the save as a whole still reports
    // success.
    ASSERT_EQ(save_system_config(), 1);
    EXPECT_EQ(read_file(root + "/home/evil.cfg"), before);
}

TEST_F(ConfigTest, NamesOfTheDirectorysOwnFilesHaveNoCharacterFile)
{
    start_with_default();
    QorinConfig::UseConfig("morvane");
    // Gives "morvane" a height other than the default, which must not turn up again after the
    // restart below.
    QorinConfig::SetInputHeight(100);
    QorinConfig::UseConfig("sound_version");
    // Written after the login, so a later change can only come from the save.
    write_file(dir + "/sound_version.cfg", "version file");
    ASSERT_EQ(save_system_config(), 1);
    // The exact text shows that the two configurations are not moved into the main file either: it
    // names the current one but holds none of their settings.
    EXPECT_EQ(read_file(dir + "/morvane.cfg"),
              std::string(VESK_XML_HEADER) + "<system_config_list>\n"
                                             "    <curr_config>sound_version</curr_config>\n"
                                             "    <system_audio_enable>1</system_audio_enable>\n"
                                             "</system_config_list>\n\n");
    EXPECT_EQ(read_file(dir + "/sound_version.cfg"), "version file");
    // Logging in as "morvane" never reads the main file as a character file.
    reset_state();
    start_with_default();
    QorinConfig::UseConfig("morvane");
    EXPECT_EQ(QorinConfig::GetName(), "morvane");
    // The height of 100 set earlier is gone and the default 48 is back, since a configuration
    // under this name lives only in memory.
    EXPECT_EQ(QorinConfig::GetInputHeight(), 48);
}

TEST_F(ConfigTest, NameTooLongForAFileDoesNotStopTheSave)
{
    start_with_default();
    // With ".cfg" this makes 304 characters, more than the 255 bytes that common Linux file
    // systems allow for one name.
    std::string long_name(300, 'L');
    QorinConfig::UseConfig(long_name);
    QorinConfig::UseConfig("Bilbo");
    QorinConfig::SetInputHeight(120);
    // The overlong name is skipped and the save goes on, so Bilbo's file and the main file below
    // are still complete.
    ASSERT_EQ(save_system_config(), 1);
    EXPECT_NE(read_file(dir + "/Bilbo.cfg").find("<input_height>120</input_height>"),
              std::string::npos);
    EXPECT_NE(read_file(dir + "/morvane.cfg").find("</system_config_list>"), std::string::npos);
    // 247 characters, ".cfg" and ".tmp" still make a file name.
    std::string longest(247, 'M');
    // 247 + 4 + 4 is 255, exactly the limit. The temporary name, not the final one, decides how
    // long a character name may be.
    QorinConfig::UseConfig(longest);
    ASSERT_EQ(save_system_config(), 1);
    EXPECT_TRUE(exists(dir + "/" + longest + ".cfg"));
}

// ------------------------------------------------------------ switching at login

TEST_F(ConfigTest, LoginRenamesTheUnnamedDefaultThenCopiesForANewCharacter)
{
    start_with_default();
    recording_ui ui;
    QorinConfig::set_ui(&ui);
    // The first login takes over the unnamed default and only changes its name, so what was set
    // before logging in goes to this character.
    QorinConfig::UseConfig("Arwen");
    EXPECT_EQ(QorinConfig::GetName(), "Arwen");
    EXPECT_EQ(QorinConfig::get(""), nullptr); // no second configuration
    EXPECT_EQ(loaded_config_name, "Arwen");
    // Changed before the second login, so the value shows whether the next character starts from a
    // copy of this one or from defaults.
    QorinConfig::SetInputHeight(120);

    QorinConfig::UseConfig("Bilbo");
    EXPECT_EQ(QorinConfig::GetName(), "Bilbo");
    EXPECT_EQ(QorinConfig::GetInputHeight(), 120); // the look on screen is kept
    ASSERT_NE(QorinConfig::get("Arwen"), nullptr);
    EXPECT_NE(QorinConfig::get("Arwen"), QorinConfig::current());
    QorinConfig::SetInputHeight(200);
    // The copy has its own values: raising Bilbo's height to 200 leaves Arwen's at 120.
    EXPECT_EQ(QorinConfig::get("Arwen")->input_height, 120);
    EXPECT_EQ(ui.transcript(), ""); // nothing to apply: same look

    // Both are saved, each to its own file.
    ASSERT_EQ(save_system_config(), 1);
    EXPECT_TRUE(exists(dir + "/Arwen.cfg"));
    EXPECT_TRUE(exists(dir + "/Bilbo.cfg"));
}

TEST_F(ConfigTest, LoginWithACharacterFileLoadsAndApplies)
{
    use_directory();
    // The file gives only a few settings, so the others come from the defaults, such as the
    // background colour 70 and style 3 in the expected transcript.
    write_file(dir + "/Gimli.cfg", "<single_config><name>Gimli</name><font_size>14</font_size>"
                                   "<current_layout>0</current_layout><current_theme>60</current_theme>"
                                   "</single_config>");
    QorinConfig::load_system_config_file();
    recording_ui ui;
    QorinConfig::set_ui(&ui);
    // Cleared so that the 1 expected below can only come from this login.
    global_status_report_due = 0;
    QorinConfig::UseConfig("Gimli");
    EXPECT_EQ(QorinConfig::GetName(), "Gimli");
    EXPECT_EQ(QorinConfig::GetLayout(), 0);
    EXPECT_EQ(global_font_size, 14);
    EXPECT_EQ(global_status_report_due, 1);
    std::string t = ui.transcript();
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // transcript begins with the text. The menu marks for the colours come before the redraw, and
    // the layout follows.
    EXPECT_EQ(t.rfind("radio button_theme 60; radio background_color 70; "
                      "radio background_style 3; theme 0; radio layout 0; radio group 1; ",
                      0),
              0u)
        << t;
    EXPECT_NE(t.find("layout_change; font_resync; button_font_resync"), std::string::npos) << t;

    // Back to a configuration already in the list: no file needed.
    ui.calls.clear();
    // The login above loaded a file and therefore did not rename the unnamed default, which is
    // still in the list and can be chosen again.
    QorinConfig::UseConfig("");
    EXPECT_EQ(QorinConfig::GetName(), "");
    EXPECT_NE(ui.transcript().find("button_font_resync"), std::string::npos);
}

TEST_F(ConfigTest, CharacterFileWithoutTheNameLeavesNoCurrentConfiguration)
{
    start_with_default();
    // The file is called Frodo but defines Sam. Loading adds Sam to the list, the search for Frodo
    // then finds nothing, and no configuration is current.
    write_file(dir + "/Frodo.cfg", "<single_config><name>Sam</name></single_config>");
    QorinConfig::UseConfig("Frodo");
    EXPECT_EQ(QorinConfig::current(), nullptr);
    EXPECT_NE(QorinConfig::get("Sam"), nullptr);
    // Without a current configuration the getters still answer: text settings give "junk" and
    // numbers give 0. Callers need no null check but must not take these for real settings.
    EXPECT_EQ(QorinConfig::GetName(), "junk");
    EXPECT_EQ(QorinConfig::GetFontName(), "junk");
    EXPECT_EQ(QorinConfig::GetButtonFontName(), "junk");
    EXPECT_EQ(QorinConfig::GetStatusBar(), 0);
    EXPECT_EQ(QorinConfig::GetInputHeight(), 0);
    global_status_report_due = 0;
    // Setters do nothing in this state: no value is stored and no report to the server is marked
    // as due.
    QorinConfig::SetStatusBar(1);
    QorinConfig::SetColorFlash(0);
    EXPECT_EQ(QorinConfig::GetStatusBar(), 0);
    EXPECT_EQ(global_status_report_due, 0);
    // Saving a placement has nowhere to go and is ignored, so the record read back is still
    // zeroed.
    QorinConfig::SavePopupData(QorinConfig::GetPopupData("w"));
    EXPECT_EQ(QorinConfig::GetPopupData("w").width, 0);

    // The next login creates the character from defaults.
    QorinConfig::UseConfig("Pippin");
    EXPECT_EQ(QorinConfig::GetName(), "Pippin");
    // There was no current configuration to copy, so the new one has the default height of 48.
    EXPECT_EQ(QorinConfig::GetInputHeight(), 48);
}

// ------------------------------------------------------------ setters

TEST_F(ConfigTest, SettersStoreActAndMarkTheReport)
{
    using setter = void (*)(int);
    using getter = int (*)();
    // One row per setter. The expected effects are the recorder's exact transcript for the new
    // value, and an empty string means the setter touches no part of the window. To add a setting,
    // choose a new value that differs from its default, or the change is not tested.
    struct row {
        const char *name;
        setter set;
        getter get;
        // 1 for setters that return at once when the value is the same. The others act again, menu
        // mark and report included.
        int no_op_when_unchanged;
        // Whether the setter marks the status report for the server as due.
        int reports;
        int new_value;
        const char *effects;
    } rows[] = {
        {"ColorFlash", QorinConfig::SetColorFlash, QorinConfig::GetColorFlash, 0, 1, 0,
         "check Show &Color Flash Events 0"},
        {"LockingScrollback", QorinConfig::SetLockingScrollback, QorinConfig::GetLockingScrollback,
         0, 0, 1, "check Locking Scrollback 1"},
        {"CommandSeparator", QorinConfig::SetCommandSeparator, QorinConfig::GetCommandSeparator, 0,
         1, 0, "check Command Separator 0"},
        {"LocalEcho", QorinConfig::SetLocalEcho, QorinConfig::GetLocalEcho, 0, 0, 0,
         "check &Enable Local Echo 0"},
        {"CommandPushthrough", QorinConfig::SetCommandPushthrough,
         QorinConfig::GetCommandPushthrough, 0, 0, 1, "check Select &Last Command 1"},
        {"UrlHotlinking", QorinConfig::SetUrlHotlinking, QorinConfig::GetUrlHotlinking, 0, 0, 0,
         "check Enable URL Linking 0"},
        {"KeypadWalking", QorinConfig::SetKeypadWalking, QorinConfig::GetKeypadWalking, 0, 0, 0,
         "check Move Using &Number Pad 0"},
        {"CompactMode", QorinConfig::SetCompactMode, QorinConfig::GetCompactMode, 0, 0, 1,
         "check Compact Font 1; font_resync"},
        {"MwScrollbar", QorinConfig::SetMwScrollbar, QorinConfig::GetMwScrollbar, 1, 0, 0,
         "check Main Scrollbar 0; reset_scrollbars"},
        {"HintButton", QorinConfig::SetHintButton, QorinConfig::GetHintButton, 1, 1, 0,
         "check &Hint Buttons 0; relayout"},
        {"DirectionButton", QorinConfig::SetDirectionButton, QorinConfig::GetDirectionButton, 1, 1,
         1, "check &Direction Buttons 1; relayout"},
        {"FkeyButton", QorinConfig::SetFkeyButton, QorinConfig::GetFkeyButton, 1, 1, 1,
         "check &Function Key Buttons 1; relayout"},
        {"PopupDisplay", QorinConfig::SetPopupDisplay, QorinConfig::GetPopupDisplay, 1, 1, 0,
         "check &Popup Buttons 0; relayout"},
        {"ChannelWindow", QorinConfig::SetChannelWindow, QorinConfig::GetChannelWindow, 1, 1, 1,
         "show_channel 1; relayout"},
        {"StatusBar", QorinConfig::SetStatusBar, QorinConfig::GetStatusBar, 1, 1, 0,
         "check &Status Bar 0; show_status_bar 0; relayout"},
        {"SkyBar", QorinConfig::SetSkyBar, QorinConfig::GetSkyBar, 1, 1, 0,
         "check S&ky Bar 0; show_sky_bar 0; relayout"},
        {"ExpDisplay", QorinConfig::SetExpDisplay, QorinConfig::GetExpDisplay, 1, 1, 0,
         "status_exp 0; check E&xp Bar 0; show_status_display 1; relayout"},
        {"HpbarEnable", QorinConfig::SetHpbarEnable, QorinConfig::GetHpbarEnable, 1, 1, 0,
         "status_hp 0; check HP Bar 0; show_status_display 1; relayout"},
        {"EnemyHpbarEnable", QorinConfig::SetEnemyHpbarEnable, QorinConfig::GetEnemyHpbarEnable, 1,
         1, 0, "status_enemy 0; check Enemy HP Bar 0; show_status_display 1; relayout"},
        {"GroupStatus", QorinConfig::SetGroupStatus, QorinConfig::GetGroupStatus, 1, 1, 0,
         "radio group 0; hide_group; relayout"},
        {"Layout", QorinConfig::SetLayout, QorinConfig::GetLayout, 1, 1, 0,
         "radio layout 0; layout_change"},
        {"ButtonTheme", QorinConfig::SetButtonTheme, QorinConfig::GetButtonTheme, 1, 1, 40,
         "radio button_theme 40; theme 0"},
        // An unknown code goes to the menus too: it takes the mark off the group.
        {"ButtonTheme unknown code", QorinConfig::SetButtonTheme, QorinConfig::GetButtonTheme, 1, 1,
         41, "radio button_theme 41; theme 0"},
        {"BackgroundColor unknown code", QorinConfig::SetBackgroundColor, QorinConfig::GetBackgroundColor, 1, 1,
         5, "radio background_color 5; theme 1"},
        {"BackgroundColor", QorinConfig::SetBackgroundColor, QorinConfig::GetBackgroundColor, 1, 1,
         80, "radio background_color 80; theme 1"},
        {"BackgroundStyle", QorinConfig::SetBackgroundStyle, QorinConfig::GetBackgroundStyle, 1, 1,
         1, "radio background_style 1; theme 1"},
        {"FontColors", QorinConfig::SetFontColors, QorinConfig::GetFontColors, 0, 1, 2, ""},
        {"AutomapEnable", QorinConfig::SetAutomapEnable, QorinConfig::GetAutomapEnable, 0, 1, 0, ""},
        {"AutomapDocked", QorinConfig::SetAutomapDocked, QorinConfig::GetAutomapDocked, 0, 1, 0, ""},
        {"ChannelDupe", QorinConfig::SetChannelDupe, QorinConfig::GetChannelDupe, 0, 1, 0, ""},
        {"ChannelHeight", QorinConfig::SetChannelHeight, QorinConfig::GetChannelHeight, 0, 0, 30, ""},
        {"InputHeight", QorinConfig::SetInputHeight, QorinConfig::GetInputHeight, 0, 0, 60, ""},
        {"AutomapSize", QorinConfig::SetAutomapSize, QorinConfig::GetAutomapSize, 0, 0, 20, ""},
        {"ButtonTooltips", QorinConfig::SetButtonTooltips, QorinConfig::GetButtonTooltips, 0, 0, 1,
         ""},
    };
    start_with_default();
    recording_ui ui;
    for (const row &r : rows) {
        // Each row starts from an untouched default, so no setter sees what an earlier row
        // changed. Nothing is saved in this test, so loading finds no files to read.
        QorinConfig::reset();
        QorinConfig::load_system_config_file(); // a fresh default is current
        QorinConfig::set_ui(&ui);

        // The value it already has.
        int old_value = r.get();
        ui.calls.clear();
        global_status_report_due = 0;
        r.set(old_value);
        EXPECT_EQ(r.get(), old_value) << r.name;
        // Skipping an unchanged value spares the window a needless relayout and the server a
        // needless report.
        if (r.no_op_when_unchanged) {
            EXPECT_EQ(ui.transcript(), "") << r.name;
            EXPECT_EQ(global_status_report_due, 0) << r.name;
        } else {
            EXPECT_EQ(global_status_report_due, r.reports) << r.name;
        }

        // A new value.
        ui.calls.clear();
        global_status_report_due = 0;
        r.set(r.new_value);
        EXPECT_EQ(r.get(), r.new_value) << r.name;
        // Compares the order as well: for instance the mark is set and the pane shown or hidden
        // before the relayout that depends on them.
        EXPECT_EQ(ui.transcript(), r.effects) << r.name;
        EXPECT_EQ(global_status_report_due, r.reports) << r.name;

        // Without a main window nothing but the value changes, and nothing breaks.
        QorinConfig::set_ui(nullptr);
        // Going back to the old value is a real change, so a setter that ignores equal values
        // still runs its whole path without a window.
        r.set(old_value);
        EXPECT_EQ(r.get(), old_value) << r.name;
    }
}

TEST_F(ConfigTest, PaneEffectsWaitForThePanes)
{
    start_with_default();
    recording_ui ui;
    // Plays the time before the panes are created. The menu marks and the relayout still happen,
    // while calls that would reach into a pane are left out.
    ui.panes = 0;
    QorinConfig::set_ui(&ui);
    QorinConfig::SetStatusBar(0);
    QorinConfig::SetHpbarEnable(0);
    QorinConfig::SetExpDisplay(0);
    // Compared with the table of setters above, "show_status_bar", "status_hp", "status_exp" and
    // "show_status_display" are missing.
    EXPECT_EQ(ui.transcript(), "check &Status Bar 0; relayout; check HP Bar 0; relayout; "
                               "check E&xp Bar 0; relayout");
    // With the enemy bar the last one on, switching it off hides the pane.
    ui.panes = 1;
    ui.calls.clear();
    // The HP and experience bars were switched off above, so nothing is left to show and the pane
    // gets 0. In the table of setters the same call gives 1 because the other two bars are still
    // on.
    QorinConfig::SetEnemyHpbarEnable(0);
    EXPECT_EQ(ui.transcript(),
              "status_enemy 0; check Enemy HP Bar 0; show_status_display 0; relayout");
}

TEST_F(ConfigTest, SoundSwitchFallsBackWhenAudioCannotStart)
{
    recording_ui ui;
    ui.audio_starts = 0;
    QorinConfig::set_ui(&ui);
    // Installation-wide: works without a current configuration.
    ASSERT_EQ(QorinConfig::current(), nullptr);
    // Sound is on after a reset, so it is switched off first; otherwise the attempt to switch it
    // on would be no change.
    QorinConfig::SetSystemAudio(0);
    EXPECT_EQ(ui.transcript(), "stop_audio; check Enable Sounds 0");
    ui.calls.clear();
    global_status_report_due = 0;
    QorinConfig::SetSystemAudio(1);
    // The start failed, so the setting stays at 0 and the last call takes the mark off the menu
    // again. The report is marked as due all the same.
    EXPECT_EQ(QorinConfig::GetSystemAudio(), 0);
    EXPECT_EQ(ui.calls.back(), "check Enable Sounds 0");
    EXPECT_EQ(global_status_report_due, 1);
    ui.calls.clear();
    QorinConfig::SetSystemAudio(0);
    EXPECT_EQ(ui.transcript(), ""); // unchanged
    ui.audio_starts = 1;
    QorinConfig::SetSystemAudio(1);
    EXPECT_EQ(ui.transcript(), "start_audio; check Enable Sounds 1");
    EXPECT_EQ(QorinConfig::GetSystemAudio(), 1);
}

TEST_F(ConfigTest, DefaultPreferencesKeepColoursFontsAndSizes)
{
    start_with_default();
    // The fields are written directly and before the recorder is attached, so these changes leave
    // no calls in the transcript.
    qorinconfig *c = QorinConfig::current();
    c->font = "Serif 12";
    c->current_theme = 40;
    c->theme_bg_setting = 1;
    c->direction_button_enable = 1;
    c->fkey_button_display = 1;
    c->hint_button_enable = 0;
    c->input_height = 100;
    c->current_layout = 0;
    c->local_echo = 0;
    c->automap_size = 30;
    c->channel_window_enable = 1;
    recording_ui ui;
    QorinConfig::set_ui(&ui);
    global_status_report_due = 0;
    // Works on the current configuration in place, so the pointer c stays good for the checks that
    // follow.
    QorinConfig::UseDefaultPrefs();
    EXPECT_EQ(c->font, "Serif 12");
    EXPECT_EQ(c->current_theme, 40);
    EXPECT_EQ(c->theme_bg_setting, 1);
    // The input height is left alone like the font and the colours, whereas the automap size below
    // goes back to 11.
    EXPECT_EQ(c->input_height, 100);
    EXPECT_EQ(c->direction_button_enable, 0);
    EXPECT_EQ(c->fkey_button_display, 0);
    EXPECT_EQ(c->hint_button_enable, 1);
    EXPECT_EQ(c->current_layout, 2);
    EXPECT_EQ(c->local_echo, 1);
    EXPECT_EQ(c->automap_size, 11);
    EXPECT_EQ(c->channel_window_enable, 0);
    EXPECT_EQ(global_status_report_due, 1);
    EXPECT_NE(ui.transcript().find("check &Enable Local Echo 1"), std::string::npos);
    // The layout is redone as the last step, when all the values it depends on are in place.
    EXPECT_EQ(ui.calls.back(), "layout_change");
}

TEST_F(ConfigTest, PopupPlacements)
{
    start_with_default();
    std::string long_name(150, 'w');
    popup_data p = QorinConfig::GetPopupData(long_name.c_str());
    // Names are limited to 99 characters. The lookup below passes all 150 again and still finds
    // the record, so both sides cut in the same way.
    EXPECT_EQ(strlen(p.name), 99u);
    // Joined with bitwise or, the six numbers give 0 only if each of them is 0.
    EXPECT_EQ(p.x | p.y | p.width | p.height | p.columns | p.rows, 0);
    p.x = 5;
    p.width = 300;
    p.columns = 80;
    QorinConfig::SavePopupData(p);
    popup_data q = QorinConfig::GetPopupData("other");
    q.y = 7;
    QorinConfig::SavePopupData(q);
    p.x = 6;
    QorinConfig::SavePopupData(p); // replaces, does not add
    const popup_data *list = QorinConfig::current()->popup_window_list;
    ASSERT_NE(list, nullptr);
    // The later record stands in front. Saving the first one a second time changed its values but
    // added no third entry.
    EXPECT_STREQ(list->name, "other");
    ASSERT_NE(list->next, nullptr);
    EXPECT_EQ(list->next->next, nullptr);
    popup_data r = QorinConfig::GetPopupData(long_name.c_str());
    EXPECT_EQ(r.x, 6);
    EXPECT_EQ(r.width, 300);
    EXPECT_EQ(r.columns, 80);
    EXPECT_EQ(QorinConfig::GetPopupData("Other").y, 0); // names compare exactly

    // Copies get their own records.
    qorinconfig copy(*QorinConfig::current());
    // Changes the copy only. If both configurations pointed to the same list, this would alter the
    // current one too.
    copy.popup_window_list->y = 99;
    EXPECT_EQ(QorinConfig::GetPopupData("other").y, 7);
}

TEST_F(ConfigTest, ApplyFontUsesTheDescriptionOrOnlyTheSize)
{
    vesk_font main_font(10, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    vesk_font small_font(7, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    vesk_font large_font(10, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    // The globals point to locals of this test, so they must be set back to null before it ends.
    // The shared TearDown() runs later, when these fonts no longer exist.
    global_font = &main_font;
    global_button_small_font = &small_font;
    global_button_large_font = &large_font;
    start_with_default();
    qorinconfig *c = QorinConfig::current();
    EXPECT_EQ(c->font, main_font.GetNativeFontInfoDesc()); // built from the live fonts
    EXPECT_EQ(c->button_font_size, 7);
    // The description and the size disagree on purpose: 9 in the text, 13 in the number.
    c->font = "DejaVu Sans Bold 9";
    c->font_size = 13;
    // An empty description leaves the button fonts as they are apart from their size.
    c->button_font = "";
    c->button_font_size = 9;
    QorinConfig::apply_font();
    EXPECT_EQ(global_font_size, 13);
    // The separate size wins over the 9 in the description, while the bold weight is taken from
    // the description.
    EXPECT_EQ(main_font.GetPointSize(), 13);
    EXPECT_EQ(main_font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(small_font.GetPointSize(), 9);
    // The large button font ends up two points above the small one: 9 gives 11.
    EXPECT_EQ(large_font.GetPointSize(), 11);
    global_font = global_button_small_font = global_button_large_font = nullptr;
}

// ------------------------------------------------------------ identifier and store

TEST_F(ConfigTest, DefaultIdentifier)
{
    // Several rounds, because the part after the prefix can differ from call to call and one good
    // result would prove little.
    for (int round = 0; round < 3; round++) {
        create_default_uuid();
        std::string id = global_uuid;
        ASSERT_EQ(id.size(), 32u);
        EXPECT_EQ(id.substr(0, 4), "DFLT");
        // The search starts at position 4, since the capital letters of the prefix are not in the
        // allowed set. The other 28 characters must all be lower-case hexadecimal digits.
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef", 4), std::string::npos) << id;
    }
}

TEST_F(ConfigTest, IdentifierFromTheServer)
{
    use_directory();
    // An empty identifier from the server leads to a made-up default that is not saved: neither
    // the store nor the main file appears.
    set_uuid("");
    EXPECT_EQ(std::string(global_uuid, 4), "DFLT");
    EXPECT_FALSE(exists(store_path()));
    EXPECT_FALSE(exists(dir + "/morvane.cfg"));

    long before = (long)time(nullptr);
    // Given 37 characters, only the first 32 are kept.
    set_uuid("0123456789abcdef0123456789abcdefEXTRA");
    EXPECT_STREQ(global_uuid, "0123456789abcdef0123456789abcdef");
    EXPECT_GE(global_uuid_create_time, before);
    // The voting times start at the same moment as the identifier, so they do not stay at 0, which
    // would look like a very long time ago.
    EXPECT_EQ(global_last_voting_time, global_uuid_create_time);
    EXPECT_EQ(global_last_voting_reminder_time, global_uuid_create_time);
    // A real identifier is saved at once, without waiting for the program to end.
    EXPECT_EQ(store_read("uuid"), "0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(exists(dir + "/morvane.cfg"));
}

TEST_F(ConfigTest, FirstStartWithNoStoreAndNoDirectory)
{
    ASSERT_FALSE(exists(dir));
    load_system_config();
    EXPECT_EQ(std::string(global_uuid, 4), "DFLT");
    EXPECT_EQ(strlen(global_uuid), 32u);
    ASSERT_NE(global_config_directory_path, nullptr);
    EXPECT_EQ(std::string(global_config_directory_path), dir);
    struct stat st;
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    // Only the owner may enter the directory. The mask drops the file type bits that stat also
    // returns.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_NE(QorinConfig::current(), nullptr);
    EXPECT_EQ(QorinConfig::GetName(), "");
    EXPECT_EQ(QorinConfig::GetInputHeight(), 48);

    ASSERT_EQ(save_system_config(), 1);
    EXPECT_EQ(read_file(dir + "/morvane.cfg"), std::string(VESK_XML_HEADER) +
                                                   "<system_config_list>\n"
                                                   "    <curr_config></curr_config>\n"
                                                   "    <system_audio_enable>1</system_audio_enable>\n"
                                                   "</system_config_list>\n\n");
    // The unnamed configuration has an empty name, so its file is called ".cfg".
    std::string character = read_file(dir + "/.cfg");
    EXPECT_EQ(character.rfind("<single_config>\n    <name></name>\n", 0), 0u);
    EXPECT_NE(character.find("    <popup_window_list>\n    </popup_window_list>\n</single_config>\n"),
              std::string::npos);
    // The store sits in its own place and records the directory.
    EXPECT_EQ(store_read("config_dir"), wxString(dir));
    EXPECT_EQ(store_read("uuid"), wxString(global_uuid));
    EXPECT_EQ(store_read("main_voting_reminders"), "1");
    // The store must stay outside the settings directory, because it is what tells the next start
    // where that directory is.
    EXPECT_FALSE(exists(home + "/.Morvane/preferences.ini"));

    // The next start finds everything again.
    std::string uuid = global_uuid;
    // Plays a restart. The identifier was copied beforehand because the reset fills the global one
    // with zeros; a match shows that it was read back and not made up anew.
    reset_state();
    load_system_config();
    EXPECT_EQ(std::string(global_uuid), uuid);
    EXPECT_EQ(QorinConfig::GetName(), "");
}

TEST_F(ConfigTest, LegacyStoreKeysAreReadOnceAndDeleted)
{
    // Both levels are made by hand because the store is written here before any settings code has
    // run.
    mkdir((xdg).c_str(), 0700);
    mkdir((xdg + "/morvane").c_str(), 0700);
    {
        // The inner block matters: the store writes its file when it is destroyed, which has to
        // happen before the settings are loaded.
        wxFileConfig store("Morvane", wxEmptyString, store_path(), wxEmptyString,
                           wxCONFIG_USE_LOCAL_FILE);
        store.Write("uuid", "0123456789abcdef0123456789abcdef");
        store.Write("(null)_uuid_create_time", "123");
        store.Write("main_last_voting_time", "456");
        store.Write("(null)_last_voting_time", "999");
        store.Write("(null)_voting_reminders", "0");
        store.Write("main_curr_config", "3");
        store.Write("pf001_name", "Old");
        store.Write("pf001_font_size", "12");
        store.Write("main_vote_menu2_name", "Site");
        store.Write("main_vote_menu2_url", "http://127.0.0.1/v");
    }
    load_system_config();
    EXPECT_EQ(global_uuid_create_time, 123);
    // Where both forms of a key exist, the one starting with "main_" wins: 456, not 999.
    EXPECT_EQ(global_last_voting_time, 456);
    EXPECT_EQ(global_voting_reminder_enable, 0);
    EXPECT_STREQ(voting_urls[2].name, "Site");
    EXPECT_STREQ(voting_urls[2].url, "http://127.0.0.1/v");
    EXPECT_EQ(voting_urls[0].name, nullptr);
    // Old keys that were used are removed after reading, so they cannot override newer values at a
    // later start.
    EXPECT_FALSE(store_has("(null)_uuid_create_time"));
    EXPECT_FALSE(store_has("(null)_voting_reminders"));
    EXPECT_TRUE(store_has("(null)_last_voting_time")); // not needed, so not read
    EXPECT_FALSE(store_has("main_curr_config"));
    EXPECT_FALSE(store_has("pf001_name"));
    EXPECT_FALSE(store_has("pf001_font_size"));

    // Slot 2 loses its name while its address stays set. The save must then remove both of its
    // keys, or the entry would come back at the next start.
    free_string(&voting_urls[2].name);
    // Slot 3 gets a name but no address. The address is then stored as an empty value, which
    // differs from a missing key.
    replace_string(&voting_urls[3].name, "Other");
    ASSERT_EQ(save_system_config(), 1);
    // The creation time came in under its old key and is now stored under the current one, which
    // completes the move.
    EXPECT_EQ(store_read("main_uuid_create_time"), "123");
    EXPECT_EQ(store_read("main_voting_reminders"), "0");
    EXPECT_FALSE(store_has("main_vote_menu2_name"));
    EXPECT_FALSE(store_has("main_vote_menu2_url"));
    EXPECT_EQ(store_read("main_vote_menu3_name"), "Other");
    EXPECT_EQ(store_read("main_vote_menu3_url"), "");
}

TEST_F(ConfigTest, StoreValuesAreTakenLiterally)
{
    // "$NAME" in a stored value is text, never an environment variable.
    std::string odd_dir = root + "/cfg$HOME";
    // The directory really has "$HOME" in its name. HOME is set during the test, so a replacement
    // would lead to a different path.
    mkdir(odd_dir.c_str(), 0700);
    global_config_directory_path = strdup(odd_dir.c_str());
    replace_string(&voting_urls[1].name, "Vote ${HOME}");
    replace_string(&voting_urls[1].url, "http://127.0.0.1/v?id=$HOME");
    ASSERT_EQ(save_system_config(), 1);
    reset_state();
    // wxConfig replaces such names by default when it reads a value, so the loader has to prevent
    // that for paths and voting entries alike.
    load_system_config();
    EXPECT_STREQ(voting_urls[1].name, "Vote ${HOME}");
    EXPECT_STREQ(voting_urls[1].url, "http://127.0.0.1/v?id=$HOME");
    ASSERT_NE(global_config_directory_path, nullptr);
    EXPECT_EQ(std::string(global_config_directory_path), odd_dir);
    // Had the stored path been lost or altered, the start could have fallen back to the directory
    // under HOME and created it.
    EXPECT_FALSE(exists(dir));
}

TEST_F(ConfigTest, NoHomeMeansNoDirectoryAndNoCurrentConfiguration)
{
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    // With neither variable set there is no place for the store, and the empty path says so.
    EXPECT_EQ(preferences_store_path(), "");
    load_system_config();
    EXPECT_EQ(global_config_directory_path, nullptr);
    EXPECT_EQ(std::string(global_uuid, 4), "DFLT");
    EXPECT_EQ(QorinConfig::current(), nullptr);
    // Both calls have to cope with having no current configuration.
    QorinConfig::SetHintButton(0);
    QorinConfig::apply_font();
    // 0 reports that nothing was saved, since there is no directory to write to.
    EXPECT_EQ(save_system_config(), 0);
    // The login still gives the character a configuration, in memory only.
    QorinConfig::UseConfig("Arwen");
    EXPECT_EQ(QorinConfig::GetName(), "Arwen");
    // The SetHintButton(0) above was dropped, so the new configuration has the default of 1.
    EXPECT_EQ(QorinConfig::GetHintButton(), 1);
}

TEST_F(ConfigTest, StoreLocation)
{
    EXPECT_EQ(preferences_store_path(), wxString(xdg + "/morvane/preferences.ini"));
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules require, and the place under HOME is
    // used just as if the variable were not set.
    EXPECT_EQ(preferences_store_path(), wxString(home + "/.config/morvane/preferences.ini"));
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(preferences_store_path(), wxString(home + "/.config/morvane/preferences.ini"));
    // A directory named in the store wins over HOME.
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    mkdir((root + "/elsewhere").c_str(), 0700);
    global_config_directory_path = strdup((root + "/elsewhere").c_str());
    // Saving records the directory in the store, where the start simulated below finds it.
    ASSERT_EQ(save_system_config(), 1);
    reset_state();
    load_system_config();
    EXPECT_EQ(std::string(global_config_directory_path), root + "/elsewhere");
    // The usual directory under HOME is not created when the store names another one.
    EXPECT_FALSE(exists(dir));
}

} // namespace
