/*
 * Keeps the client's settings: a list of named configurations, one of them current, plus sound,
 * identifier and voting data shared by the whole program. load_system_config reads the preferences
 * store, settles the configuration directory and then reads the main file, which names the
 * configuration to use; character files are read when their name is asked for. Getters and setters
 * work on the current configuration, and setters may also inform the installed user interface and
 * flag a status report. Tables of integer settings drive copying, range checks, loading and
 * saving. save_system_config writes the store, the character files and the main file.
 */
#include "qorinconfig.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include <wx/fileconf.h>
#include <wx/font.h>

#include "qorinconfig_deprecated.h"
#include "random.h"
#include "util.h"
#include "vesk_font.h"
#include "vesk_xml.h"

// Name of the configuration in use, saved as curr_config. The initial text marks that no name has
// been read yet; load_system_config_file tests for it and then adds a default configuration.
wxString loaded_config_name = "NO_NAME";
char global_uuid[33];
long global_uuid_create_time = 0;
long global_last_voting_time = 0;
long global_last_voting_reminder_time = 0;
int global_voting_reminder_enable = 1;
// Allocated with strdup and owned here; null means no directory, and then no character file or
// main file is read or written.
char *global_config_directory_path = nullptr;
int global_status_report_due = 0;
// Eight slots, matched by the loops in load_system_config and save_system_config; a null name
// marks an unused slot, whose entries are removed from the store on saving.
vesk_voting_url voting_urls[8];

QorinConfig *QorinConfig::instance = nullptr;

// Tag texts and text values are read into buffers of 10000 bytes, paths are
// built in 8000 bytes.
enum { XML_TEXT_BUFFER = 10000, PATH_BUFFER = 8000 };

static const wxString NO_CONFIG_TEXT = "junk";

// ------------------------------------------------------------ settings table

// How a value read from a file is brought into range.
enum load_rule {
    RULE_AS_READ, // no rule
    RULE_BIT,     // value AND 1
    RULE_RANGE,   // lo..hi, else the fallback
    RULE_URANGE,  // lo..hi compared unsigned (negatives fail), else the fallback
    RULE_CLAMP,   // below lo becomes lo, above hi becomes hi
};

// Describes one integer setting by tag name and member pointer, so a single table row is enough
// for it to be copied, range checked, saved and loaded. lo and hi matter only to the range and
// clamp rules; in extra_settings the fallback is also the value that is left out of the file.
struct int_setting {
    const char *key;
    int qorinconfig::*field;
    load_rule rule;
    int lo, hi, fallback;
};

// Every integer setting after the two font sizes, in the order the
// character file writes them.
static const int_setting int_settings[] = {
    {"keypad_walking", &qorinconfig::keypad_walking, RULE_BIT, 0, 0, 0},
    {"url_hotlinking", &qorinconfig::url_hotlinking, RULE_BIT, 0, 0, 0},
    {"compact_mode", &qorinconfig::compact_mode, RULE_BIT, 0, 0, 0},
    {"local_echo", &qorinconfig::local_echo, RULE_BIT, 0, 0, 0},
    {"cmd_separator", &qorinconfig::cmd_separator, RULE_BIT, 0, 0, 0},
    {"cmd_pushthrough", &qorinconfig::cmd_pushthrough, RULE_BIT, 0, 0, 0},
    {"hint_button_enable", &qorinconfig::hint_button_enable, RULE_BIT, 0, 0, 0},
    {"direction_button_enable", &qorinconfig::direction_button_enable, RULE_BIT, 0, 0, 0},
    {"fkey_button_display", &qorinconfig::fkey_button_display, RULE_BIT, 0, 0, 0},
    {"button_tooltips", &qorinconfig::button_tooltips, RULE_BIT, 0, 0, 0},
    {"status_bar", &qorinconfig::status_bar, RULE_BIT, 0, 0, 0},
    {"sky_bar", &qorinconfig::sky_bar, RULE_BIT, 0, 0, 0},
    {"exp_display", &qorinconfig::exp_display, RULE_BIT, 0, 0, 0},
    {"hpbar_enable", &qorinconfig::hpbar_enable, RULE_BIT, 0, 0, 0},
    {"hp_display", &qorinconfig::hp_display, RULE_BIT, 0, 0, 0},
    {"enemy_hpbar_enable", &qorinconfig::enemy_hpbar_enable, RULE_BIT, 0, 0, 0},
    {"enemy_hp_display", &qorinconfig::enemy_hp_display, RULE_BIT, 0, 0, 0},
    {"group_status_display", &qorinconfig::group_status_display, RULE_URANGE, 0, 2, 0},
    {"popup_display", &qorinconfig::popup_display, RULE_BIT, 0, 0, 0},
    {"locking_scrollback_enable", &qorinconfig::locking_scrollback_enable, RULE_BIT, 0, 0, 0},
    {"mw_scrollbar_enable", &qorinconfig::mw_scrollbar_enable, RULE_BIT, 0, 0, 0},
    {"current_layout", &qorinconfig::current_layout, RULE_CLAMP, 0, 2, 0},
    {"current_theme", &qorinconfig::current_theme, RULE_AS_READ, 0, 0, 0},
    {"current_background_theme", &qorinconfig::current_background_theme, RULE_AS_READ, 0, 0, 0},
    {"font_colors_setting", &qorinconfig::font_colors_setting, RULE_URANGE, 0, 3, 0},
    {"theme_bg_setting", &qorinconfig::theme_bg_setting, RULE_URANGE, 0, 4, 3},
    {"automap_docked", &qorinconfig::automap_docked, RULE_BIT, 0, 0, 0},
    {"automap_display", &qorinconfig::automap_display, RULE_BIT, 0, 0, 0},
    {"automap_size", &qorinconfig::automap_size, RULE_RANGE, 1, 400, 11},
    {"input_height", &qorinconfig::input_height, RULE_RANGE, 24, 800, 48},
    {"channel_window_enable", &qorinconfig::channel_window_enable, RULE_BIT, 0, 0, 0},
    {"channel_window_height", &qorinconfig::channel_window_height, RULE_RANGE, 10, 80, 25},
    {"channel_window_dupe", &qorinconfig::channel_window_dupe, RULE_BIT, 0, 0, 0},
    {"colorflash_enable", &qorinconfig::colorflash_enable, RULE_BIT, 0, 0, 0},
};

// Settings the character file holds after colorflash_enable, each written
// only while it differs from its default (the fallback): a file written
// before they existed reads as the defaults, and a player who never changes
// them keeps the file he had. They never enter the client status report.
static const int_setting extra_settings[] = {
    // The main display splits while scrolled back.
    {"split_view_enable", &qorinconfig::split_view_enable, RULE_BIT, 0, 0, 0},
    // How game text reaches a screen reader: 0 off, 1 the "announcement"
    // signal, 2 a notification, 3 both.
    {"access_announce", &qorinconfig::access_announce, RULE_URANGE, 0, 3, 3},
    // The main display can take the keyboard and be read line by line.
    {"access_review", &qorinconfig::access_review, RULE_BIT, 0, 0, 0},
    // The client speaks game text itself through speech-dispatcher.
    {"access_speech", &qorinconfig::access_speech, RULE_BIT, 0, 0, 0},
};

// Kept outside int_settings because the file holds it between the two font descriptions. The range
// rule replaces rather than clamps: 200 becomes 10, not 150.
static const int_setting font_size_setting = {"font_size", &qorinconfig::font_size, RULE_RANGE,
                                              2, 150, 10};
static const int_setting button_font_size_setting = {
    "button_font_size", &qorinconfig::button_font_size, RULE_AS_READ, 0, 0, 0};

// Brings one value into range according to its row. RULE_BIT keeps the lowest bit, so 3 becomes 1
// but 2 becomes 0. RULE_CLAMP moves a current_layout of 5 to 2, while RULE_RANGE turns an
// automap_size of 500 into its fallback 11.
static int apply_rule(const int_setting &s, int v)
{
    switch (s.rule) {
    case RULE_AS_READ: return v;
    case RULE_BIT: return v & 1;
    case RULE_RANGE: return (v >= s.lo && v <= s.hi) ? v : s.fallback;
    case RULE_URANGE:
        // Subtracting as unsigned makes a value below lo wrap to a huge number, so one comparison
        // checks both ends: -1 against 0..2 becomes 4294967295 and fails.
        return ((unsigned)v - (unsigned)s.lo <= (unsigned)(s.hi - s.lo)) ? v : s.fallback;
    case RULE_CLAMP: return v < s.lo ? s.lo : (v > s.hi ? s.hi : v);
    }
    return v;
}

// ------------------------------------------------------------ labels

static const char *const check_labels[CHECK_ITEM_COUNT] = {
    "Show &Color Flash Events", "Locking Scrollback", "Command Separator", "&Enable Local Echo",
    "Select &Last Command", "Enable URL Linking", "Move Using &Number Pad", "Compact Font",
    "Main Scrollbar", "&Hint Buttons", "&Direction Buttons", "&Function Key Buttons",
    "&Popup Buttons", "Tabbed &Channel Window", "D&uplicate Channel Sends in Main Window",
    "&Status Bar", "S&ky Bar", "E&xp Bar", "HP Bar", "Enemy HP Bar", "&Automap", "Docked Map",
    "Enable Sounds", "Spl&it View While Scrolled Back",
};

// check_labels is indexed by the enum value, so its texts have to stay in the order of
// vesk_check_item. An item outside the range gets the fallback text instead of a read past the
// table.
const char *vesk_check_item_label(vesk_check_item item)
{
    return (item >= 0 && item < CHECK_ITEM_COUNT) ? check_labels[item] : "";
}

// Accepts the nine codes listed and no others, so 10 or 100 gives 0. The theme settings are loaded
// as read, without this test, so a configuration can hold a code that fails it.
int is_theme_code(int code)
{
    switch (code) {
    case 0: case 1: case 2: case 40: case 50: case 60: case 70: case 80: case 90: return 1;
    }
    return 0;
}

// ------------------------------------------------------------ popup records

void popup_data_set_name(popup_data *p, const char *name)
{
    if (p)
        safe_strcpy(p->name, name ? name : "", (int)sizeof(p->name));
}

// Copies a whole list in its original order by linking each new node at tail. A node is copied
// member by member, next included, so next has to be cleared, or the copy would run on into the
// source list.
static popup_data *copy_popup_list(const popup_data *src)
{
    popup_data *head = nullptr;
    popup_data **tail = &head;
    for (; src; src = src->next) {
        popup_data *p = new popup_data(*src);
        p->next = nullptr;
        *tail = p;
        tail = &p->next;
    }
    return head;
}

// ------------------------------------------------------------ qorinconfig

qorinconfig::qorinconfig()
    : name(""), font(global_font ? global_font->GetNativeFontInfoDesc() : wxString()),
      font_size(global_font_size),
      button_font(global_button_small_font ? global_button_small_font->GetNativeFontInfoDesc()
                                           : wxString()),
      button_font_size(global_button_small_font ? global_button_small_font->GetPointSize() : 7),
      keypad_walking(1), url_hotlinking(1), compact_mode(0), cmd_pushthrough(0), local_echo(1),
      cmd_separator(1), button_tooltips(0), direction_button_enable(0), hint_button_enable(1),
      fkey_button_display(0), status_bar(1), sky_bar(1), exp_display(1), hp_display(0),
      hpbar_enable(1), enemy_hp_display(1), enemy_hpbar_enable(1), popup_display(1),
      mw_scrollbar_enable(1), locking_scrollback_enable(0), group_status_display(1),
      current_layout(2), current_theme(0), current_background_theme(70), font_colors_setting(0),
      theme_bg_setting(3), automap_docked(1), automap_display(1), automap_size(11),
      input_height(48), channel_window_enable(0), channel_window_height(25),
      channel_window_dupe(1), colorflash_enable(1), split_view_enable(0), access_announce(3), access_review(0),
      access_speech(0), popup_window_list(nullptr)
{
}

// The list pointer is set to null first because the assignment frees the list it finds there.
qorinconfig::qorinconfig(const qorinconfig &other) : popup_window_list(nullptr)
{
    *this = other;
}

qorinconfig &qorinconfig::operator=(const qorinconfig &other)
{
    if (this == &other)
        return *this;
    popup_data *list = copy_popup_list(other.popup_window_list);
    free_popup_list();
    name = other.name;
    font = other.font;
    font_size = other.font_size;
    button_font = other.button_font;
    button_font_size = other.button_font_size;
    // Apart from the two font sizes, integer members are copied through the tables, so a new one
    // without a row there is not copied.
    for (const int_setting &s : int_settings)
        this->*s.field = other.*s.field;
    for (const int_setting &s : extra_settings)
        this->*s.field = other.*s.field;
    popup_window_list = list;
    return *this;
}

qorinconfig::~qorinconfig() { free_popup_list(); }

void qorinconfig::free_popup_list()
{
    while (popup_window_list) {
        popup_data *p = popup_window_list;
        popup_window_list = p->next;
        delete p;
    }
}

void qorinconfig::set_font(vesk_font *f)
{
    if (!f)
        return;
    font = f->GetNativeFontInfoDesc();
    font_size = f->GetPointSize();
}

void qorinconfig::set_button_font(vesk_font *f)
{
    if (!f)
        return;
    button_font = f->GetNativeFontInfoDesc();
    button_font_size = f->GetPointSize();
}

// Runs each integer setting through its rule and writes the result back.
// load_xml_single_system_config calls it after the last tag and before add, so values from a file
// enter the list already in range; the setters do not go through it.
void qorinconfig::sanity_check_system_config()
{
    font_size = apply_rule(font_size_setting, font_size);
    button_font_size = apply_rule(button_font_size_setting, button_font_size);
    for (const int_setting &s : int_settings)
        this->*s.field = apply_rule(s, this->*s.field);
    for (const int_setting &s : extra_settings)
        this->*s.field = apply_rule(s, this->*s.field);
}

// Writes one configuration as a single_config element in a fixed order: name, fonts, the integer
// tables, then the popup placements. The columns and rows of a popup record are not written;
// create_window fills them in again from the server's definition.
void qorinconfig::save_xml_single_system_config(vesk_xml_writer *w)
{
    if (!w)
        return;
    w->start_tag("single_config", 1);
    w->write_single_field("name", name);
    w->write_single_field("font", font);
    w->write_single_field("font_size", font_size);
    w->write_single_field("button_font", button_font);
    w->write_single_field("button_font_size", button_font_size);
    for (const int_setting &s : int_settings)
        w->write_single_field(s.key, this->*s.field);
    // A setting left out here is read back as the constructor's default, so fallback and
    // constructor have to agree; access_announce has 3 in both.
    for (const int_setting &s : extra_settings)
        if (this->*s.field != s.fallback)
            w->write_single_field(s.key, this->*s.field);
    w->start_tag("popup_window_list", 1);
    for (popup_data *p = popup_window_list; p; p = p->next) {
        w->start_tag("single_popup_window", 1);
        w->write_single_field("name", wxString(p->name, wxConvISO8859_1));
        w->write_single_field("x", p->x);
        w->write_single_field("y", p->y);
        w->write_single_field("width", p->width);
        w->write_single_field("height", p->height);
        w->end_tag(1);
    }
    w->end_tag(1);
    w->end_tag(1);
}

// ------------------------------------------------------------ QorinConfig

QorinConfig::QorinConfig() : list(nullptr), current_config(nullptr), system_audio_enable(1), ui(nullptr)
{
}

QorinConfig *QorinConfig::Instance()
{
    if (!instance)
        instance = new QorinConfig();
    return instance;
}

void QorinConfig::set_ui(vesk_settings_ui *u) { Instance()->ui = u; }
vesk_settings_ui *QorinConfig::get_ui() { return Instance()->ui; }
qorinconfig *QorinConfig::current() { return Instance()->current_config; }

void QorinConfig::reset()
{
    QorinConfig *q = Instance();
    while (q->list) {
        entry *e = q->list;
        q->list = e->next;
        delete e->config;
        delete e;
    }
    // current_config pointed into the list just freed, so it must not survive it.
    q->current_config = nullptr;
    q->system_audio_enable = 1;
}

// Returns the live object in the list, not a copy. The pointer stays good until reset, since add
// overwrites an entry in place and only reset removes entries.
qorinconfig *QorinConfig::get(const wxString &name)
{
    for (entry *e = Instance()->list; e; e = e->next)
        if (e->config->name == name)
            return e->config;
    return nullptr;
}

// Stores a copy, so the caller keeps its own object, which may be a local one. A configuration of
// the same name is overwritten in place, which keeps current_config valid; a new one goes to the
// end, so the first entry stays the one load_system_config_file falls back to.
void QorinConfig::add(qorinconfig *c)
{
    if (!c)
        return;
    qorinconfig *existing = get(c->name);
    if (existing) {
        *existing = *c;
        return;
    }
    entry *e = new entry;
    e->config = new qorinconfig(*c);
    e->next = nullptr;
    entry **tail = &Instance()->list;
    while (*tail)
        tail = &(*tail)->next;
    *tail = e;
}

// Calls into the user interface only when one is installed.
#define UI_CALL(call)                                                                              \
    do {                                                                                           \
        vesk_settings_ui *ui_ = get_ui();                                                          \
        if (ui_)                                                                                   \
            ui_->call;                                                                             \
    } while (0)

static void mark_status_report_due() { global_status_report_due = 1; }

static int status_pane_wanted(const qorinconfig *c)
{
    return (c->exp_display || c->hpbar_enable || c->enemy_hpbar_enable) ? 1 : 0;
}

// ------------------------------------------------------------ getters

#define INT_GETTER(getter, field)                                                                  \
    int QorinConfig::getter()                                                                      \
    {                                                                                              \
        qorinconfig *c = current();                                                                \
        return c ? c->field : 0;                                                                   \
    }

// With no current configuration these getters return 0, whatever the constructor's default is:
// GetKeypadWalking then gives 0, although a new configuration starts with 1.
INT_GETTER(GetFontSize, font_size)
INT_GETTER(GetButtonFontSize, button_font_size)
INT_GETTER(GetKeypadWalking, keypad_walking)
INT_GETTER(GetUrlHotlinking, url_hotlinking)
INT_GETTER(GetCompactMode, compact_mode)
INT_GETTER(GetLocalEcho, local_echo)
INT_GETTER(GetCommandSeparator, cmd_separator)
INT_GETTER(GetCommandPushthrough, cmd_pushthrough)
INT_GETTER(GetHintButton, hint_button_enable)
INT_GETTER(GetDirectionButton, direction_button_enable)
INT_GETTER(GetFkeyButton, fkey_button_display)
INT_GETTER(GetButtonTooltips, button_tooltips)
INT_GETTER(GetStatusBar, status_bar)
INT_GETTER(GetSkyBar, sky_bar)
INT_GETTER(GetExpDisplay, exp_display)
INT_GETTER(GetHpbarEnable, hpbar_enable)
INT_GETTER(GetEnemyHpbarEnable, enemy_hpbar_enable)
INT_GETTER(GetGroupStatus, group_status_display)
INT_GETTER(GetPopupDisplay, popup_display)
INT_GETTER(GetLockingScrollback, locking_scrollback_enable)
INT_GETTER(GetMwScrollbar, mw_scrollbar_enable)
INT_GETTER(GetLayout, current_layout)
INT_GETTER(GetButtonTheme, current_theme)
INT_GETTER(GetBackgroundColor, current_background_theme)
INT_GETTER(GetFontColors, font_colors_setting)
INT_GETTER(GetBackgroundStyle, theme_bg_setting)
INT_GETTER(GetAutomapDocked, automap_docked)
INT_GETTER(GetAutomapEnable, automap_display)
INT_GETTER(GetAutomapSize, automap_size)
INT_GETTER(GetInputHeight, input_height)
INT_GETTER(GetChannelWindow, channel_window_enable)
INT_GETTER(GetChannelHeight, channel_window_height)
INT_GETTER(GetChannelDupe, channel_window_dupe)
INT_GETTER(GetColorFlash, colorflash_enable)
INT_GETTER(GetSplitView, split_view_enable)

INT_GETTER(GetAccessReview, access_review)
INT_GETTER(GetAccessSpeech, access_speech)

int QorinConfig::GetAccessAnnounce()
{
    qorinconfig *c = current();
    // 3 is this setting's default, so game text is still announced while no configuration is
    // current.
    return c ? c->access_announce : 3;
}

int QorinConfig::GetSystemAudio() { return Instance()->system_audio_enable; }

wxString QorinConfig::GetName()
{
    qorinconfig *c = current();
    return c ? c->name : NO_CONFIG_TEXT;
}

wxString QorinConfig::GetFontName()
{
    qorinconfig *c = current();
    return c ? c->font : NO_CONFIG_TEXT;
}

wxString QorinConfig::GetButtonFontName()
{
    qorinconfig *c = current();
    return c ? c->button_font : NO_CONFIG_TEXT;
}

// ------------------------------------------------------------ setters

void QorinConfig::SetName(const wxString &name)
{
    qorinconfig *c = current();
    if (c)
        c->name = name;
}

void QorinConfig::SetFont(vesk_font *f)
{
    qorinconfig *c = current();
    if (c)
        c->set_font(f);
}

void QorinConfig::SetButtonFont(vesk_font *f)
{
    qorinconfig *c = current();
    if (c)
        c->set_button_font(f);
}

// Stores the value and sets the menu check mark, every time.
#define CHECKED_SETTER(setter, field, item, report)                                               \
    void QorinConfig::setter(int v)                                                                \
    {                                                                                              \
        qorinconfig *c = current();                                                                \
        if (!c)                                                                                    \
            return;                                                                                \
        c->field = v;                                                                              \
        UI_CALL(check_menu_item(item, v));                                                         \
        if (report)                                                                                \
            mark_status_report_due();                                                              \
    }

// These setters store the value as given, without a range check, and do so before the interface is
// told, so a handler that reads the getter sees the new value. The last argument decides whether a
// status report is flagged.
CHECKED_SETTER(SetColorFlash, colorflash_enable, CHECK_COLOR_FLASH, 1)
// The game server never learns of the split view: no report.
CHECKED_SETTER(SetSplitView, split_view_enable, CHECK_SPLIT_VIEW, 0)
CHECKED_SETTER(SetLockingScrollback, locking_scrollback_enable, CHECK_LOCKING_SCROLLBACK, 0)
CHECKED_SETTER(SetCommandSeparator, cmd_separator, CHECK_COMMAND_SEPARATOR, 1)
CHECKED_SETTER(SetLocalEcho, local_echo, CHECK_LOCAL_ECHO, 0)
CHECKED_SETTER(SetCommandPushthrough, cmd_pushthrough, CHECK_COMMAND_PUSHTHROUGH, 0)
CHECKED_SETTER(SetUrlHotlinking, url_hotlinking, CHECK_URL_HOTLINKING, 0)
CHECKED_SETTER(SetKeypadWalking, keypad_walking, CHECK_KEYPAD_WALKING, 0)

// Stores the value every time; no user-interface effect.
#define PLAIN_SETTER(setter, field, report)                                                        \
    void QorinConfig::setter(int v)                                                                \
    {                                                                                              \
        qorinconfig *c = current();                                                                \
        if (!c)                                                                                    \
            return;                                                                                \
        c->field = v;                                                                              \
        if (report)                                                                                \
            mark_status_report_due();                                                              \
    }

PLAIN_SETTER(SetFontColors, font_colors_setting, 1)
PLAIN_SETTER(SetAutomapEnable, automap_display, 1)
PLAIN_SETTER(SetAutomapDocked, automap_docked, 1)
PLAIN_SETTER(SetChannelDupe, channel_window_dupe, 1)
PLAIN_SETTER(SetChannelHeight, channel_window_height, 0)
PLAIN_SETTER(SetInputHeight, input_height, 0)
PLAIN_SETTER(SetAutomapSize, automap_size, 0)
PLAIN_SETTER(SetButtonTooltips, button_tooltips, 0)
PLAIN_SETTER(SetAccessAnnounce, access_announce, 0)
PLAIN_SETTER(SetAccessReview, access_review, 0)
PLAIN_SETTER(SetAccessSpeech, access_speech, 0)

void QorinConfig::SetCompactMode(int v)
{
    qorinconfig *c = current();
    if (!c)
        return;
    c->compact_mode = v;
    UI_CALL(check_menu_item(CHECK_COMPACT_MODE, v));
    UI_CALL(global_font_resync());
}

void QorinConfig::SetMwScrollbar(int v)
{
    qorinconfig *c = current();
    // An unchanged value returns early and spares the scrollbar reset. Code that writes the field
    // directly, as UseDefaultPrefs does, therefore has to refresh the interface itself.
    if (!c || c->mw_scrollbar_enable == v)
        return;
    c->mw_scrollbar_enable = v;
    UI_CALL(check_menu_item(CHECK_MW_SCROLLBAR, v));
    UI_CALL(reset_scrollbars());
}

// A button bar switch: no-op when unchanged; check mark, relayout, report.
#define BAR_SETTER(setter, field, item)                                                            \
    void QorinConfig::setter(int v)                                                                \
    {                                                                                              \
        qorinconfig *c = current();                                                                \
        if (!c || c->field == v)                                                                   \
            return;                                                                                \
        c->field = v;                                                                              \
        UI_CALL(check_menu_item(item, v));                                                         \
        UI_CALL(relayout());                                                                       \
        mark_status_report_due();                                                                  \
    }

BAR_SETTER(SetHintButton, hint_button_enable, CHECK_HINT_BUTTONS)
BAR_SETTER(SetDirectionButton, direction_button_enable, CHECK_DIRECTION_BUTTONS)
BAR_SETTER(SetFkeyButton, fkey_button_display, CHECK_FKEY_BUTTONS)
BAR_SETTER(SetPopupDisplay, popup_display, CHECK_POPUP_BUTTONS)

void QorinConfig::SetChannelWindow(int v)
{
    qorinconfig *c = current();
    if (!c || c->channel_window_enable == v)
        return;
    c->channel_window_enable = v;
    UI_CALL(show_channel_window(v));
    UI_CALL(relayout());
    mark_status_report_due();
}

// Tells whether an interface is installed and has built its panes. Setters ask this before they
// show or hide a pane, so a setting changed earlier is still stored but leaves the pane calls out.
static int panes_exist()
{
    vesk_settings_ui *ui = QorinConfig::get_ui();
    return ui && ui->panes_exist();
}

void QorinConfig::SetStatusBar(int v)
{
    qorinconfig *c = current();
    if (!c || c->status_bar == v)
        return;
    c->status_bar = v;
    UI_CALL(check_menu_item(CHECK_STATUS_BAR, v));
    // Only the pane call waits for panes_exist; check mark, relayout and report happen either way.
    if (panes_exist())
        UI_CALL(show_status_bar(v));
    UI_CALL(relayout());
    mark_status_report_due();
}

void QorinConfig::SetSkyBar(int v)
{
    qorinconfig *c = current();
    if (!c || c->sky_bar == v)
        return;
    c->sky_bar = v;
    UI_CALL(check_menu_item(CHECK_SKY_BAR, v));
    if (panes_exist())
        UI_CALL(show_sky_bar(v));
    UI_CALL(relayout());
    mark_status_report_due();
}

// One of the three bars of the status pane; the pane is shown while any is on.
#define VITAL_BAR_SETTER(setter, field, item, tell)                                                \
    void QorinConfig::setter(int v)                                                                \
    {                                                                                              \
        qorinconfig *c = current();                                                                \
        if (!c || c->field == v)                                                                   \
            return;                                                                                \
        c->field = v;                                                                              \
        if (panes_exist())                                                                         \
            UI_CALL(tell(v));                                                                      \
        UI_CALL(check_menu_item(item, v));                                                         \
        if (panes_exist())                                                                         \
            UI_CALL(show_status_display(status_pane_wanted(c)));                                   \
        UI_CALL(relayout());                                                                       \
        mark_status_report_due();                                                                  \
    }

// The bar is told its own state first, then the pane is shown or hidden by what status_pane_wanted
// finds. Turning off hpbar_enable while exp_display is 1 keeps the pane; turning off the last of
// the three bars passes 0 and hides it.
VITAL_BAR_SETTER(SetExpDisplay, exp_display, CHECK_EXP_BAR, status_display_show_exp)
VITAL_BAR_SETTER(SetHpbarEnable, hpbar_enable, CHECK_HP_BAR, status_display_show_hp)
VITAL_BAR_SETTER(SetEnemyHpbarEnable, enemy_hpbar_enable, CHECK_ENEMY_HP_BAR,
                 status_display_show_enemy_hp)

void QorinConfig::SetGroupStatus(int v)
{
    qorinconfig *c = current();
    if (!c || c->group_status_display == v)
        return;
    c->group_status_display = v;
    if (v >= 0 && v <= 2)
        UI_CALL(check_radio_item(RADIO_GROUP_DISPLAY, v));
    // Value 0 turns the group display off, so it is hidden before the layout is made again.
    if (v == 0)
        UI_CALL(hide_group_display());
    UI_CALL(relayout());
    mark_status_report_due();
}

void QorinConfig::SetLayout(int v)
{
    qorinconfig *c = current();
    if (!c || c->current_layout == v)
        return;
    c->current_layout = v;
    if (v >= 0 && v <= 2)
        UI_CALL(check_radio_item(RADIO_LAYOUT, v));
    UI_CALL(layout_change());
    mark_status_report_due();
}

void QorinConfig::SetButtonTheme(int v)
{
    qorinconfig *c = current();
    if (!c || c->current_theme == v)
        return;
    c->current_theme = v;
    UI_CALL(check_radio_item(RADIO_BUTTON_THEME, v));
    UI_CALL(global_change_theme(0));
    mark_status_report_due();
}

void QorinConfig::SetBackgroundColor(int v)
{
    qorinconfig *c = current();
    if (!c || c->current_background_theme == v)
        return;
    c->current_background_theme = v;
    UI_CALL(check_radio_item(RADIO_BACKGROUND_COLOR, v));
    UI_CALL(global_change_theme(1));
    mark_status_report_due();
}

void QorinConfig::SetBackgroundStyle(int v)
{
    qorinconfig *c = current();
    if (!c || c->theme_bg_setting == v)
        return;
    c->theme_bg_setting = v;
    if (v >= 0 && v <= 4)
        UI_CALL(check_radio_item(RADIO_BACKGROUND_STYLE, v));
    UI_CALL(global_change_theme(1));
    mark_status_report_due();
}

// Sound is one switch for the whole program, not part of a configuration. If start_audio returns
// 0, a nested call with 0 stores the off state, stops audio and clears the mark. The outer call
// then reads system_audio_enable again for its own mark instead of using v, which would set it
// wrongly.
void QorinConfig::SetSystemAudio(int v)
{
    QorinConfig *q = Instance();
    if (q->system_audio_enable == v)
        return;
    q->system_audio_enable = v;
    vesk_settings_ui *ui = get_ui();
    if (ui) {
        if (v == 0)
            ui->stop_audio();
        else if (!ui->start_audio())
            SetSystemAudio(0);
        ui->check_menu_item(CHECK_SOUNDS, q->system_audio_enable ? 1 : 0);
    }
    mark_status_report_due();
}

// ------------------------------------------------------------ popup placements

static popup_data *find_popup(qorinconfig *c, const char *name)
{
    // The searched name is cut to the length of the stored field before comparing. Without this a
    // longer name would never match its own record, and SavePopupData would add a new one each
    // time.
    char key[sizeof(((popup_data *)nullptr)->name)];
    safe_strcpy(key, name ? name : "", (int)sizeof(key));
    for (popup_data *p = c ? c->popup_window_list : nullptr; p; p = p->next)
        if (!strcmp(p->name, key))
            return p;
    return nullptr;
}

// Returns a copy of the placement, or a zeroed record carrying just the name when there is none,
// so callers need no test for existence. Changes take effect only when the copy goes back through
// SavePopupData. The copy's next stays null, so it does not lead into the live list.
popup_data QorinConfig::GetPopupData(const char *name)
{
    popup_data result;
    memset(&result, 0, sizeof(result));
    popup_data_set_name(&result, name);
    popup_data *p = find_popup(current(), name);
    if (p) {
        result.x = p->x;
        result.y = p->y;
        result.columns = p->columns;
        result.rows = p->rows;
        result.width = p->width;
        result.height = p->height;
    }
    return result;
}

// Overwrites the record of that name, or adds one at the head of the list. All six numbers are
// taken from data, so a caller that wants to change only some has to start from GetPopupData.
// Without a current configuration the placement is dropped.
void QorinConfig::SavePopupData(popup_data data)
{
    qorinconfig *c = current();
    if (!c)
        return;
    popup_data *p = find_popup(c, data.name);
    if (!p) {
        p = new popup_data;
        memset(p, 0, sizeof(*p));
        popup_data_set_name(p, data.name);
        p->next = c->popup_window_list;
        c->popup_window_list = p;
    }
    p->x = data.x;
    p->y = data.y;
    p->columns = data.columns;
    p->rows = data.rows;
    p->width = data.width;
    p->height = data.height;
}

// ------------------------------------------------------------ refresh and fonts

void QorinConfig::RefreshPrefs()
{
    // Menu marks, panes, automap and scrollbars are brought into line by calling the interface
    // directly. Going through the setters would not do, because many of them return early when the
    // value is unchanged, as it is after a switch of configuration.
    vesk_settings_ui *ui = get_ui();
    if (ui) {
        int layout = GetLayout();
        if (layout >= 0 && layout <= 2)
            ui->check_radio_item(RADIO_LAYOUT, layout);
        int group = GetGroupStatus();
        if (group >= 0 && group <= 2)
            ui->check_radio_item(RADIO_GROUP_DISPLAY, group);
        ui->check_menu_item(CHECK_STATUS_BAR, GetStatusBar());
        ui->check_menu_item(CHECK_SKY_BAR, GetSkyBar());
        ui->check_menu_item(CHECK_HP_BAR, GetHpbarEnable());
        ui->check_menu_item(CHECK_ENEMY_HP_BAR, GetEnemyHpbarEnable());
        ui->check_menu_item(CHECK_EXP_BAR, GetExpDisplay());
        if (ui->panes_exist()) {
            ui->show_status_display(
                (GetExpDisplay() || GetHpbarEnable() || GetEnemyHpbarEnable()) ? 1 : 0);
            ui->show_status_bar(GetStatusBar());
        }
        ui->check_menu_item(CHECK_COLOR_FLASH, GetColorFlash());
        ui->check_menu_item(CHECK_CHANNEL_WINDOW, GetChannelWindow());
        ui->check_menu_item(CHECK_CHANNEL_DUPE, GetChannelDupe());
        ui->show_channel_window(GetChannelWindow());
        ui->check_menu_item(CHECK_POPUP_BUTTONS, GetPopupDisplay());
        ui->check_menu_item(CHECK_FKEY_BUTTONS, GetFkeyButton());
        ui->check_menu_item(CHECK_DIRECTION_BUTTONS, GetDirectionButton());
        ui->check_menu_item(CHECK_HINT_BUTTONS, GetHintButton());
        ui->check_menu_item(CHECK_MW_SCROLLBAR, GetMwScrollbar());
        ui->check_menu_item(CHECK_COMPACT_MODE, GetCompactMode());
        ui->check_menu_item(CHECK_AUTOMAP, GetAutomapEnable());
        ui->check_menu_item(CHECK_AUTOMAP_DOCKED, GetAutomapDocked());
        ui->set_automap_size(GetAutomapSize());
        ui->enable_menu_items();
        ui->update_automap();
        ui->reset_scrollbars();
    }
    mark_status_report_due();
}

void QorinConfig::RefreshThemes()
{
    vesk_settings_ui *ui = get_ui();
    if (ui) {
        // Any code: one that is none of the nine leaves its group unmarked.
        ui->check_radio_item(RADIO_BUTTON_THEME, GetButtonTheme());
        ui->check_radio_item(RADIO_BACKGROUND_COLOR, GetBackgroundColor());
        int style = GetBackgroundStyle();
        if (style >= 0 && style <= 4)
            ui->check_radio_item(RADIO_BACKGROUND_STYLE, style);
        ui->global_change_theme(0);
    }
    mark_status_report_due();
}

// Gives font the face described by desc at size points; 0 when the
// description is empty or the toolkit cannot use it.
static int font_from_description(const wxString &desc, int size, wxFont *font)
{
    // The order counts: an empty description is never parsed, and IsOk asks about the font that
    // SetNativeFontInfo has just filled.
    if (desc.empty() || !font->SetNativeFontInfo(desc) || !font->IsOk())
        return 0;
    // The description carries a size of its own, so the wanted size is set last.
    font->SetPointSize(size);
    return 1;
}

void QorinConfig::apply_font()
{
    qorinconfig *c = current();
    if (!c)
        return;
    global_font_size = c->font_size;
    // Without live fonts (before start-up has made them) only the size is
    // recorded; parsing a description needs the toolkit running.
    if (global_font) {
        wxFont f;
        if (font_from_description(c->font, c->font_size, &f))
            global_font->bulk_change_font(f);
        else
            global_font->SetPointSize(c->font_size);
    }
    // The small and large button fonts are handled as a pair, the large one two points bigger: 7
    // gives 9. If the description fails for either, both only get new sizes, so one is not given a
    // new face without the other.
    if (global_button_small_font && global_button_large_font) {
        wxFont small_font, large_font;
        if (font_from_description(c->button_font, c->button_font_size, &small_font) &&
            font_from_description(c->button_font, c->button_font_size + 2, &large_font)) {
            global_button_small_font->bulk_change_font(small_font);
            global_button_large_font->bulk_change_font(large_font);
        } else {
            global_button_small_font->SetPointSize(c->button_font_size);
            global_button_large_font->SetPointSize(c->button_font_size + 2);
        }
    }
}

void QorinConfig::UseDefaultPrefs()
{
    qorinconfig *c = current();
    if (!c)
        return;
    // A freshly constructed configuration supplies the defaults, so they are written down only in
    // the constructor. Fields assigned directly are shown by the RefreshPrefs and layout_change
    // calls at the end, in one go; settings whose marks RefreshPrefs does not touch, such as local
    // echo and split view, go through their setters. Fonts, themes, tooltips, input height, the
    // access settings and popup placements are left alone.
    qorinconfig d;
    c->current_layout = d.current_layout;
    c->hpbar_enable = d.hpbar_enable;
    c->enemy_hpbar_enable = d.enemy_hpbar_enable;
    c->status_bar = d.status_bar;
    c->sky_bar = d.sky_bar;
    c->exp_display = d.exp_display;
    c->group_status_display = d.group_status_display;
    c->popup_display = d.popup_display;
    c->fkey_button_display = d.fkey_button_display;
    c->direction_button_enable = d.direction_button_enable;
    c->hint_button_enable = d.hint_button_enable;
    SetCommandPushthrough(d.cmd_pushthrough);
    SetLocalEcho(d.local_echo);
    SetCommandSeparator(d.cmd_separator);
    SetKeypadWalking(d.keypad_walking);
    c->mw_scrollbar_enable = d.mw_scrollbar_enable;
    SetLockingScrollback(d.locking_scrollback_enable);
    SetUrlHotlinking(d.url_hotlinking);
    c->compact_mode = d.compact_mode;
    c->automap_display = d.automap_display;
    c->automap_docked = d.automap_docked;
    c->automap_size = d.automap_size;
    c->channel_window_enable = d.channel_window_enable;
    c->channel_window_height = d.channel_window_height;
    SetChannelDupe(d.channel_window_dupe);
    SetColorFlash(d.colorflash_enable);
    SetSplitView(d.split_view_enable);
    RefreshPrefs();
    UI_CALL(layout_change());
    mark_status_report_due();
}

// ------------------------------------------------------------ files

// directory + "/" + file name, or 0 when it does not fit in PATH_BUFFER.
static int build_path(char *out, const char *dir, const char *file)
{
    if (!dir || !file)
        return 0;
    // snprintf returns the length it needed without the terminator, so a result of 8000 or more
    // means the path was cut and is refused; 7999 just fits.
    int n = snprintf(out, PATH_BUFFER, "%s/%s", dir, file);
    return n > 0 && n < PATH_BUFFER;
}

// The character file of a configuration name. A name with "/" (or that has
// no ISO-8859-1 form) has no file: it must never name a file elsewhere.
// Neither has a name whose file is one of the directory's other files.
static int character_file_path(const wxString &name, char *out)
{
    // A zero inside the name would end the byte string early, and the checks below would then look
    // at a shorter name than the one stored.
    if (!global_config_directory_path || name.Find('/') != wxNOT_FOUND ||
        name.Find(wxUniChar(0)) != wxNOT_FOUND)
        return 0;
    wxScopedCharBuffer bytes = name.mb_str(wxConvISO8859_1);
    // A name that converts to no bytes is refused, so that names which cannot be converted do not
    // share one file.
    if (!bytes.data() || (bytes.length() == 0 && !name.empty()))
        return 0;
    // "morvane" and "sound_version" would name the main file and the sound
    // pack's version file: both would be written at once and one would
    // overwrite the other, so such a name gets no character file either.
    if (!strcmp(bytes.data(), "morvane") || !strcmp(bytes.data(), "sound_version"))
        return 0;
    // A name from the server too long for a file name (with ".cfg" and the
    // ".tmp" of the file being replaced) could never be written, and a failed
    // character file stops the save of every configuration after it; such a
    // configuration is kept in memory only.
    char file[PATH_BUFFER];
    // With a NAME_MAX of 255, as on Linux, a name of 247 bytes passes (247 + 8 = 255) and one of
    // 248 is refused.
    if (strlen(bytes.data()) + 8 > NAME_MAX)
        return 0;
    snprintf(file, sizeof(file), "%s.cfg", bytes.data());
    return build_path(out, global_config_directory_path, file);
}

static int is_tag(const char *text, const char *name) { return wordcmp(text, name); }

// Reads the top-level "single_config" elements of a character file; 0 when
// the configuration has no file that opens.
static int read_character_file(const wxString &name)
{
    // The loader files each configuration under the name inside the element, not under the name of
    // the file. A return of 1 therefore says only that the file opened; the caller has to look the
    // name up with get afterwards.
    char path[PATH_BUFFER];
    if (!character_file_path(name, path))
        return 0;
    FILE *f = fopen(path, "rb");
    if (!f)
        return 0;
    vesk_xml_reader r(f);
    char tag[XML_TEXT_BUFFER];
    while (r.read_tag(tag, sizeof(tag))) {
        if (is_tag(tag, "single_config"))
            QorinConfig::load_xml_single_system_config(&r);
        else
            r.skip_data();
    }
    fclose(f);
    return 1;
}

// Makes name the current configuration, from memory if it is loaded, else from its character file.
// If no file opens, the name takes on the current settings: as a copy, popup placements included,
// when the current configuration has a name, or by renaming the current one when it has none. That
// branch returns early, since those settings are already in effect; the others refresh themes,
// menus, fonts and layout.
void QorinConfig::UseConfig(const wxString &name)
{
    QorinConfig *q = Instance();
    qorinconfig *found = get(name);
    loaded_config_name = name;
    if (!found) {
        if (read_character_file(name)) {
            // Null when the file held no configuration of that name.
            q->current_config = get(name);
        } else {
            // A new character: it starts with the look already on screen.
            if (!q->current_config) {
                qorinconfig fresh;
                fresh.name = name;
                add(&fresh);
                q->current_config = get(name);
            } else if (!q->current_config->name.empty()) {
                qorinconfig copy(*q->current_config);
                copy.name = name;
                add(&copy);
                q->current_config = get(name);
            } else {
                SetName(name);
            }
            return;
        }
    } else {
        q->current_config = found;
    }
    RefreshThemes();
    RefreshPrefs();
    apply_font();
    UI_CALL(layout_change());
    UI_CALL(global_font_resync());
    UI_CALL(button_font_resync());
}

// Builds one configuration from the children of a single_config element and adds it to the list.
// It starts from the constructor's defaults, so a missing tag keeps its default. Unknown tags are
// skipped together with their content, which keeps the reader in step.
void QorinConfig::load_xml_single_system_config(vesk_xml_reader *r)
{
    if (!r)
        return;
    qorinconfig c;
    char tag[XML_TEXT_BUFFER];
    while (r->read_tag(tag, sizeof(tag))) {
        int v = 0;
        if (is_tag(tag, "name")) {
            r->read_data(&c.name, XML_TEXT_BUFFER - 1);
        } else if (is_tag(tag, "font")) {
            r->read_data(&c.font, XML_TEXT_BUFFER - 1);
        } else if (is_tag(tag, "button_font")) {
            r->read_data(&c.button_font, XML_TEXT_BUFFER - 1);
        } else if (is_tag(tag, "font_size")) {
            r->read_data(&c.font_size);
        } else if (is_tag(tag, "button_font_size")) {
            r->read_data(&c.button_font_size);
        } else if (is_tag(tag, "use_new_layout")) {
            // This tag maps onto current_layout: 0 gives 0 and any other number gives 1, while 2
            // comes only from the current_layout tag or the default. If no number can be read, the
            // layout stays as it was.
            if (r->read_data(&v))
                c.current_layout = v ? 1 : 0;
        } else if (is_tag(tag, "bright_color_display")) {
            // A set flag picks a font_colors_setting value, here and in the next two tags. A zero
            // flag changes nothing, so with several set the one read last decides.
            if (r->read_data(&v) && v)
                c.font_colors_setting = 1;
        } else if (is_tag(tag, "zmud_color_display")) {
            if (r->read_data(&v) && v)
                c.font_colors_setting = 2;
        } else if (is_tag(tag, "gmud_color_display")) {
            if (r->read_data(&v) && v)
                c.font_colors_setting = 3;
        } else if (is_tag(tag, "popup_window_list")) {
            // The inner loops reuse tag. That works because the outer chain of tests has finished
            // with its text once a branch runs, and each loop ends when read_tag returns false.
            while (r->read_tag(tag, sizeof(tag))) {
                if (!is_tag(tag, "single_popup_window")) {
                    r->skip_data();
                    continue;
                }
                popup_data *p = new popup_data;
                // Zeroed first, so a record without a width reads as 0 and create_window falls
                // back to the text size. Columns and rows are not read from the file and stay 0
                // until then.
                memset(p, 0, sizeof(*p));
                // Records are put in front, so the list ends up in reverse file order; with two of
                // the same name, find_popup meets the later one first.
                p->next = c.popup_window_list;
                c.popup_window_list = p;
                while (r->read_tag(tag, sizeof(tag))) {
                    if (is_tag(tag, "name"))
                        r->read_data(p->name, (int)sizeof(p->name));
                    else if (is_tag(tag, "x"))
                        r->read_data(&p->x);
                    else if (is_tag(tag, "y"))
                        r->read_data(&p->y);
                    else if (is_tag(tag, "width"))
                        r->read_data(&p->width);
                    else if (is_tag(tag, "height"))
                        r->read_data(&p->height);
                    else
                        r->skip_data();
                }
            }
        } else {
            const int_setting *match = nullptr;
            for (const int_setting &s : int_settings)
                if (is_tag(tag, s.key)) {
                    match = &s;
                    break;
                }
            for (const int_setting &s : extra_settings)
                if (!match && is_tag(tag, s.key))
                    match = &s;
            if (match)
                r->read_data(&(c.*match->field));
            else
                r->skip_data();
        }
    }
    c.sanity_check_system_config();
    add(&c);
}

// Reads the children of system_config_list. The sound switch is written straight to its field,
// because SetSystemAudio would also start or stop audio through the interface. Configurations are
// accepted inside the main file too, although save_xml_system_config writes them to files of their
// own.
void QorinConfig::load_xml_system_config(vesk_xml_reader *r)
{
    if (!r)
        return;
    char tag[XML_TEXT_BUFFER];
    while (r->read_tag(tag, sizeof(tag))) {
        if (is_tag(tag, "curr_config"))
            r->read_data(&loaded_config_name, 99);
        else if (is_tag(tag, "system_audio_enable"))
            r->read_data(&Instance()->system_audio_enable);
        else if (is_tag(tag, "single_config"))
            load_xml_single_system_config(r);
        else
            r->skip_data();
    }
}

// True when text is a whole base-10 number (an old profile number).
static int is_whole_number(const wxString &text)
{
    long v;
    return !text.empty() && text.ToLong(&v, 10);
}

// Reads the main file and makes sure that a configuration is current at the end. The wanted name
// is sought in the list first, then in its character file; failing both, the first loaded
// configuration is taken, and with an empty list a default one is added. A main file that does not
// open takes the same path and is not an error.
void QorinConfig::load_system_config_file()
{
    QorinConfig *q = Instance();
    if (!global_config_directory_path)
        return;
    char path[PATH_BUFFER];
    FILE *f = build_path(path, global_config_directory_path, "morvane.cfg") ? fopen(path, "rb")
                                                                             : nullptr;
    if (f) {
        // The header line is not part of the dialect.
        int ch;
        // ch is an int so that EOF stays distinct from every byte. The loop also takes the line
        // feed, so the reader starts on the second line; character files are written without a
        // header and read from their first byte.
        while ((ch = getc(f)) != EOF && ch != '\n') {
        }
        vesk_xml_reader r(f);
        char tag[XML_TEXT_BUFFER];
        while (r.read_tag(tag, sizeof(tag))) {
            if (is_tag(tag, "system_config_list"))
                load_xml_system_config(&r);
            else
                r.skip_data();
        }
        fclose(f);
    }

    if (loaded_config_name == "NO_NAME") {
        qorinconfig d;
        loaded_config_name = d.name;
        add(&d);
    } else if (is_whole_number(loaded_config_name)) {
        loaded_config_name = "";
    }

    q->current_config = get(loaded_config_name);
    if (!q->current_config) {
        read_character_file(loaded_config_name);
        q->current_config = get(loaded_config_name);
    }
    if (!q->current_config) {
        if (q->list) {
            q->current_config = q->list->config;
            // The name follows the configuration really taken, so that the next save does not
            // write one that could not be found.
            loaded_config_name = q->current_config->name;
        } else {
            qorinconfig d;
            loaded_config_name = d.name;
            add(&d);
            q->current_config = get(d.name);
        }
    }
    apply_font();
}

// Writes the shared values to the main file and the configurations to their own files. The first
// character file that cannot be opened or committed ends the loop, and the 0 returned tells
// save_system_config that not everything was stored.
int QorinConfig::save_xml_system_config(vesk_xml_writer *w)
{
    if (!w)
        return 0;
    w->start_tag("system_config_list", 1);
    w->write_single_field("curr_config", loaded_config_name);
    w->write_single_field("system_audio_enable", Instance()->system_audio_enable);
    for (entry *e = Instance()->list; e; e = e->next) {
        char path[PATH_BUFFER];
        // A configuration whose name gives no path is passed over without counting as a failure.
        if (!character_file_path(e->config->name, path))
            continue;
        vesk_safe_file file;
        FILE *f = file.open(path);
        if (!f)
            return 0; // this and the later configurations keep their old files
        vesk_xml_writer cw(f);
        e->config->save_xml_single_system_config(&cw);
        if (!file.commit())
            return 0;
    }
    w->end_tag(1);
    w->print_blank_line();
    return 1;
}

// ------------------------------------------------------------ identifier

void create_default_uuid()
{
    // Each of the 32 characters takes the low four bits of a random number as a hex digit: 9 gives
    // '9', 11 gives 'a' + 1 = 'b'.
    for (int i = 0; i < 32; i++) {
        int v = (int)(xrand() & 15);
        global_uuid[i] = (char)(v < 10 ? '0' + v : 'a' + v - 10);
    }
    // The first four digits are overwritten with a fixed mark, which leaves 28 random ones.
    // Copying 4 bytes adds no terminator, so the one at index 32 is set separately.
    memcpy(global_uuid, "DFLT", 4);
    global_uuid[32] = 0;
}

// Takes over a new identifier, sets the three times to the same moment and saves at once. Null or
// empty text gives a random default instead, which leaves the times alone and is not saved here.
void set_uuid(const char *text)
{
    if (!text || !text[0]) {
        create_default_uuid();
        return;
    }
    safe_strcpy(global_uuid, text, (int)sizeof(global_uuid));
    long now = (long)time(nullptr);
    global_uuid_create_time = now;
    global_last_voting_reminder_time = now;
    global_last_voting_time = now;
    save_system_config();
}

// ------------------------------------------------------------ load and save

static const char *const store_times[] = {"uuid_create_time", "last_voting_time",
                                          "last_voting_reminder_time", "voting_reminders"};

// Replaces the directory and creates it on disk if needed. dir must not point at the old value,
// which is freed before dir is copied; null leaves no directory. mkdir makes only the last level
// of the path, with access for the owner alone.
static void set_config_directory(const char *dir)
{
    free(global_config_directory_path);
    global_config_directory_path = nullptr;
    if (!dir)
        return;
    global_config_directory_path = strdup(dir);
    // An existing directory is no error; any other failure is only printed, and the path is kept.
    if (mkdir(dir, 0700) != 0 && errno != EEXIST)
        perror("Unable to create config directory");
}

// Loads the settings in a fixed order. The preferences store comes first, because it can name the
// directory in which the main file lies; load_system_config_file runs last, once that directory is
// set.
void load_system_config()
{
    wxFileConfig *store = open_preferences_store();

    // Runs parallel to store_times; the null slot stands for the fourth entry, the reminder
    // switch, which is an int and not a long.
    long *times[] = {&global_uuid_create_time, &global_last_voting_time,
                     &global_last_voting_reminder_time, nullptr};
    wxString uuid;
    // The times are read only together with a stored identifier; with a default one they keep the
    // values they have.
    if (store && store->Read("uuid", &uuid) && !uuid.empty()) {
        wxScopedCharBuffer bytes = uuid.mb_str(wxConvISO8859_1);
        safe_strcpy(global_uuid, bytes.data() ? bytes.data() : "", (int)sizeof(global_uuid));
        if (!global_uuid[0]) // no 8-bit form: the server is sent a default one
            create_default_uuid();
        for (int i = 0; i < 4; i++) {
            long v = 0;
            // The second read, without "main", is tried only when the first finds nothing; when
            // both fail, the variable keeps its value.
            if (!config_read_int(store, "main", store_times[i], &v) &&
                !config_read_and_delete_int(store, nullptr, store_times[i], &v))
                continue;
            if (times[i])
                *times[i] = v;
            else
                global_voting_reminder_enable = (int)v;
        }
    } else {
        create_default_uuid();
    }

    wxString dir;
    // A stored directory wins over the one under HOME; with neither, the path is null and no
    // settings files are used.
    if (store && store->Read("config_dir", &dir) && !dir.empty()) {
        set_config_directory(dir.utf8_str());
    } else {
        const char *home = getenv("HOME");
        if (home) {
            wxString path = wxString(home, wxConvUTF8) + "/.Morvane";
            set_config_directory(path.utf8_str());
        } else {
            set_config_directory(nullptr);
        }
    }

    for (int i = 0; i < 8; i++) {
        char entry[32];
        wxString text;
        snprintf(entry, sizeof(entry), "vote_menu%d_name", i);
        if (config_read_string(store, "main", entry, &text) && !text.empty())
            replace_string(&voting_urls[i].name, text.mb_str(wxConvISO8859_1));
        snprintf(entry, sizeof(entry), "vote_menu%d_url", i);
        if (config_read_string(store, "main", entry, &text) && !text.empty())
            replace_string(&voting_urls[i].url, text.mb_str(wxConvISO8859_1));
    }

    load_and_nuke_oldstyle_system_config(store);
    close_preferences_store(store);
    QorinConfig::load_system_config_file();
}

// Saves in three stages: store, character files, main file. It returns 1 only if all of them
// succeed, and a failing stage does not undo an earlier one. Without a configuration directory the
// store alone decides the result.
int save_system_config()
{
    wxFileConfig *store = open_preferences_store();
    int store_written = 0;
    if (store) {
        store->Write("uuid", wxString(global_uuid, wxConvISO8859_1));
        long values[] = {global_uuid_create_time, global_last_voting_time,
                         global_last_voting_reminder_time, global_voting_reminder_enable};
        for (int i = 0; i < 4; i++)
            config_write_int(store, "main", store_times[i], values[i]);
        if (global_config_directory_path)
            store->Write("config_dir", wxString::FromUTF8(global_config_directory_path));
        for (int i = 0; i < 8; i++) {
            char name_entry[32], url_entry[32];
            snprintf(name_entry, sizeof(name_entry), "vote_menu%d_name", i);
            snprintf(url_entry, sizeof(url_entry), "vote_menu%d_url", i);
            if (voting_urls[i].name) {
                config_write_string(store, "main", name_entry,
                                    wxString(voting_urls[i].name, wxConvISO8859_1));
                config_write_string(store, "main", url_entry,
                                    wxString(voting_urls[i].url ? voting_urls[i].url : "",
                                             wxConvISO8859_1));
            } else {
                // Both entries go when the slot has no name, so an emptied slot does not come back
                // at the next load.
                config_delete_entry(store, "main", name_entry);
                config_delete_entry(store, "main", url_entry);
            }
        }
        // Whether the store was written is known only from closing it. store_written stays 0 when
        // the store could not be opened, which makes the final result 0 as well.
        store_written = close_preferences_store(store);
    }

    if (!global_config_directory_path)
        return store_written;
    char path[PATH_BUFFER];
    if (!build_path(path, global_config_directory_path, "morvane.cfg"))
        return 0;
    vesk_safe_file file;
    FILE *f = file.open(path);
    if (!f)
        return 0;
    // The header has to remain a single line, because loading skips only up to the first line
    // feed.
    fputs(VESK_XML_HEADER, f);
    vesk_xml_writer w(f);
    int all_written = QorinConfig::save_xml_system_config(&w);
    // Even when a character file failed, what the main file holds so far
    // (current configuration and sound switch) is complete and readable.
    int main_written = file.commit();
    // The commit stands on its own line above; inside this expression it would be skipped when
    // all_written is 0.
    return (all_written && main_written && store_written) ? 1 : 0;
}
