#ifndef QORINCONFIG_H
#define QORINCONFIG_H

// The settings model: one stored configuration per character (qorinconfig),
// the static settings object QorinConfig that holds every configuration read
// in this run and answers for the current one, and the installation-wide
// values (sound switch, identifier, voting times, configuration directory).
//
// Everything here runs on the user-interface thread only.
//
// Setters change the current configuration in memory and bring the user
// interface into line through vesk_settings_ui, which the main window
// implements. Until one is installed (start-up, tests) setters only store, so
// no setter depends on a window or a pane existing. Nothing is written to disk
// by a setter: save_system_config() writes everything.

#include <wx/string.h>

class vesk_xml_reader;
class vesk_xml_writer;
class vesk_font;

// Menu items whose check mark follows an on/off setting.
enum vesk_check_item {
    CHECK_COLOR_FLASH,        // "Show &Color Flash Events"
    CHECK_LOCKING_SCROLLBACK, // "Locking Scrollback"
    CHECK_COMMAND_SEPARATOR,  // "Command Separator"
    CHECK_LOCAL_ECHO,         // "&Enable Local Echo"
    CHECK_COMMAND_PUSHTHROUGH,// "Select &Last Command"
    CHECK_URL_HOTLINKING,     // "Enable URL Linking"
    CHECK_KEYPAD_WALKING,     // "Move Using &Number Pad"
    CHECK_COMPACT_MODE,       // "Compact Font"
    CHECK_MW_SCROLLBAR,       // "Main Scrollbar"
    CHECK_HINT_BUTTONS,       // "&Hint Buttons"
    CHECK_DIRECTION_BUTTONS,  // "&Direction Buttons"
    CHECK_FKEY_BUTTONS,       // "&Function Key Buttons"
    CHECK_POPUP_BUTTONS,      // "&Popup Buttons"
    CHECK_CHANNEL_WINDOW,     // "Tabbed &Channel Window"
    CHECK_CHANNEL_DUPE,       // "D&uplicate Channel Sends in Main Window"
    CHECK_STATUS_BAR,         // "&Status Bar"
    CHECK_SKY_BAR,            // "S&ky Bar"
    CHECK_EXP_BAR,            // "E&xp Bar"
    CHECK_HP_BAR,             // "HP Bar"
    CHECK_ENEMY_HP_BAR,       // "Enemy HP Bar"
    CHECK_AUTOMAP,            // "&Automap"
    CHECK_AUTOMAP_DOCKED,     // "Docked Map"
    CHECK_SOUNDS,             // "Enable Sounds"
    CHECK_SPLIT_VIEW,         // "Spl&it View While Scrolled Back"
    CHECK_ITEM_COUNT
};

// The menu label of a check item (as the menus show it, with its mnemonic).
const char *vesk_check_item_label(vesk_check_item item);

// Radio groups whose selected item follows a setting. The value handed over
// is the setting itself: layout 0..2, group display 0..2, style 0..4, and for
// the two colour groups one of the nine theme codes 0, 1, 2, 40, ..., 90.
enum vesk_radio_group {
    RADIO_LAYOUT,           // "Embedded", "Left Top", "Left Bottom"
    RADIO_GROUP_DISPLAY,    // "Off", "Vertical", "Horizontal"
    RADIO_BUTTON_THEME,     // button colour: "Yellow" ... "Grey"
    RADIO_BACKGROUND_COLOR, // background colour: same labels and codes
    RADIO_BACKGROUND_STYLE  // "None", "Solid", "Maze1", "Maze2", "Bubbles"
};

// 1 when code is one of the nine colour theme codes.
int is_theme_code(int code);

// What the settings need from the rest of the client. The main window
// implements it and installs it with QorinConfig::set_ui(); tests install a
// recording fake. Every method is called on the user-interface thread.
class vesk_settings_ui {
public:
    virtual ~vesk_settings_ui() {}

    virtual void check_menu_item(vesk_check_item item, int on) = 0;
    // Called only for values that have an item in the group, except in the
    // two colour groups: there any code comes, and one that is none of the
    // nine codes leaves the group without a marked item.
    virtual void check_radio_item(vesk_radio_group group, int value) = 0;

    // 1 once the main window has created its panes.
    virtual int panes_exist() = 0;

    // Recompute the layout of all panes and repaint the main window.
    virtual void relayout() = 0;
    // The main window's layout change: dock states of the automap and the
    // group display, background redraw, relayout and repaint.
    virtual void layout_change() = 0;
    // Reset the main display's scroll bars and repaint.
    virtual void reset_scrollbars() = 0;
    // Global theme change; redraw 1 also redraws the frame background.
    virtual void global_change_theme(int redraw) = 0;
    // Hand global_font / the button fonts to every pane that uses them.
    virtual void global_font_resync() = 0;
    virtual void button_font_resync() = 0;

    virtual void show_channel_window(int show) = 0;
    virtual void show_status_bar(int show) = 0;
    virtual void show_sky_bar(int show) = 0;
    virtual void show_status_display(int show) = 0;
    virtual void hide_group_display() = 0;
    // Which bars the status pane draws.
    virtual void status_display_show_exp(int on) = 0;
    virtual void status_display_show_hp(int on) = 0;
    virtual void status_display_show_enemy_hp(int on) = 0;

    virtual void set_automap_size(int size) = 0;
    // Menu enabling, automap visibility and scroll bars after a full refresh.
    virtual void enable_menu_items() = 0;
    virtual void update_automap() = 0;

    // Audio output: start returns 1 when the stream runs.
    virtual int start_audio() = 0;
    virtual void stop_audio() = 0;
};

// Saved placement of one server-defined popup window, keyed by its name
// (compared exactly). columns and rows are the text size the window was
// created with; they live in memory only and are never written to a file.
struct popup_data {
    char name[100];
    int x;
    int y;
    int columns;
    int rows;
    int width;
    int height;
    popup_data *next;
};

// Copies at most 99 characters of name into p->name.
void popup_data_set_name(popup_data *p, const char *name);

// One configuration: every per-character setting. A new one takes the
// defaults, with the fonts as they are live at that moment.
class qorinconfig {
public:
    wxString name;
    wxString font;
    int font_size;
    wxString button_font;
    int button_font_size;
    int keypad_walking;
    int url_hotlinking;
    int compact_mode;
    int cmd_pushthrough;
    int local_echo;
    int cmd_separator;
    int button_tooltips;
    int direction_button_enable;
    int hint_button_enable;
    int fkey_button_display;
    int status_bar;
    int sky_bar;
    int exp_display;
    int hp_display;
    int hpbar_enable;
    int enemy_hp_display;
    int enemy_hpbar_enable;
    int popup_display;
    int mw_scrollbar_enable;
    int locking_scrollback_enable;
    int group_status_display;
    int current_layout;
    int current_theme;
    int current_background_theme;
    int font_colors_setting;
    int theme_bg_setting;
    int automap_docked;
    int automap_display;
    int automap_size;
    int input_height;
    int channel_window_enable;
    int channel_window_height;
    int channel_window_dupe;
    int colorflash_enable;
    // The main display splits while scrolled back (off by default). The
    // character file holds its leaf only when it is on, after
    // colorflash_enable; a file without it reads as off.
    int split_view_enable;
    // After split_view_enable in the file, written only when not the default.
    int access_announce;  // 0 off, 1 announcement signal, 2 notification, 3 both (default)
    int access_review;    // the main display can take the keyboard (0 default)
    int access_speech;    // game text spoken through speech-dispatcher (0 default)
    popup_data *popup_window_list;

    qorinconfig();
    qorinconfig(const qorinconfig &other);
    qorinconfig &operator=(const qorinconfig &other);
    ~qorinconfig();

    void set_font(vesk_font *f);
    void set_button_font(vesk_font *f);
    void free_popup_list();
    // Replaces out-of-range values read from a file by their defaults.
    void sanity_check_system_config();
    void save_xml_single_system_config(vesk_xml_writer *w);
};

// The settings object. All members are static; Instance() exists so the
// object is created on first use and lives until the program ends.
class QorinConfig {
public:
    static QorinConfig *Instance();

    // The user-interface hooks; null (the default) means none yet.
    static void set_ui(vesk_settings_ui *ui);
    static vesk_settings_ui *get_ui();

    static qorinconfig *get(const wxString &name);
    static void add(qorinconfig *c);
    static qorinconfig *current();
    static void UseConfig(const wxString &name);
    static void UseDefaultPrefs();
    static void RefreshPrefs();
    static void RefreshThemes();
    static void apply_font();

    // Getters answer 0 ("junk" for strings) without a current configuration.
    static wxString GetName();
    static wxString GetFontName();
    static int GetFontSize();
    static wxString GetButtonFontName();
    static int GetButtonFontSize();
    static int GetKeypadWalking();
    static int GetUrlHotlinking();
    static int GetCompactMode();
    static int GetLocalEcho();
    static int GetCommandSeparator();
    static int GetCommandPushthrough();
    static int GetHintButton();
    static int GetDirectionButton();
    static int GetFkeyButton();
    static int GetButtonTooltips();
    static int GetStatusBar();
    static int GetSkyBar();
    static int GetExpDisplay();
    static int GetHpbarEnable();
    static int GetEnemyHpbarEnable();
    static int GetGroupStatus();
    static int GetPopupDisplay();
    static int GetLockingScrollback();
    static int GetMwScrollbar();
    static int GetLayout();
    static int GetButtonTheme();
    static int GetBackgroundColor();
    static int GetFontColors();
    static int GetBackgroundStyle();
    static int GetAutomapDocked();
    static int GetAutomapEnable();
    static int GetAutomapSize();
    static int GetInputHeight();
    static int GetChannelWindow();
    static int GetChannelHeight();
    static int GetChannelDupe();
    static int GetColorFlash();
    static int GetSplitView();
    // How game text reaches a screen reader (vesk_announce_mode); 3 (both)
    // without a current configuration.
    static int GetAccessAnnounce();
    static int GetAccessReview();
    static int GetAccessSpeech();
    static int GetSystemAudio();

    // Setters do nothing without a current configuration (but SetSystemAudio).
    static void SetName(const wxString &name);
    static void SetFont(vesk_font *f);
    static void SetButtonFont(vesk_font *f);
    static void SetColorFlash(int v);
    static void SetSplitView(int v);
    static void SetAccessAnnounce(int v);
    static void SetAccessReview(int v);
    static void SetAccessSpeech(int v);
    static void SetLockingScrollback(int v);
    static void SetCommandSeparator(int v);
    static void SetLocalEcho(int v);
    static void SetCommandPushthrough(int v);
    static void SetUrlHotlinking(int v);
    static void SetKeypadWalking(int v);
    static void SetCompactMode(int v);
    static void SetMwScrollbar(int v);
    static void SetHintButton(int v);
    static void SetDirectionButton(int v);
    static void SetFkeyButton(int v);
    static void SetPopupDisplay(int v);
    static void SetChannelWindow(int v);
    static void SetStatusBar(int v);
    static void SetSkyBar(int v);
    static void SetExpDisplay(int v);
    static void SetHpbarEnable(int v);
    static void SetEnemyHpbarEnable(int v);
    static void SetGroupStatus(int v);
    static void SetLayout(int v);
    static void SetButtonTheme(int v);
    static void SetBackgroundColor(int v);
    static void SetBackgroundStyle(int v);
    static void SetFontColors(int v);
    static void SetAutomapEnable(int v);
    static void SetAutomapDocked(int v);
    static void SetChannelDupe(int v);
    static void SetChannelHeight(int v);
    static void SetInputHeight(int v);
    static void SetAutomapSize(int v);
    static void SetButtonTooltips(int v);
    static void SetSystemAudio(int v);

    static popup_data GetPopupData(const char *name);
    static void SavePopupData(popup_data p);

    // Files (the configuration directory and the main file).
    static void load_system_config_file();
    static void load_xml_system_config(vesk_xml_reader *r);
    static void load_xml_single_system_config(vesk_xml_reader *r);
    // Returns 1 when every character file was written.
    static int save_xml_system_config(vesk_xml_writer *w);

    // Forgets every configuration and the sound switch (tests, start-up).
    static void reset();

private:
    struct entry {
        qorinconfig *config;
        entry *next;
    };

    QorinConfig();
    static QorinConfig *instance;

    entry *list;
    qorinconfig *current_config;
    int system_audio_enable;
    vesk_settings_ui *ui;
};

// Name of the configuration in use; "NO_NAME" means none recorded.
extern wxString loaded_config_name;
// Installation identifier: 32 characters and a NUL.
extern char global_uuid[33];
extern long global_uuid_create_time;
extern long global_last_voting_time;
extern long global_last_voting_reminder_time;
extern int global_voting_reminder_enable;
// The configuration directory, or null when none could be settled.
extern char *global_config_directory_path;
// Set by the setters whose value the game server must learn; the main
// window's tick sends the client status report while logged in and clears it.
extern int global_status_report_due;

// The server-supplied voting menu: 8 entries, each a title and an address as
// heap strings owned by the table (null when unset).
struct vesk_voting_url {
    char *name;
    char *url;
};
extern vesk_voting_url voting_urls[8];

void create_default_uuid();
void set_uuid(const char *text);

// Start-up load and the full save (store, main file, character files).
void load_system_config();
// Returns 1 when everything was written.
int save_system_config();

// The absolute path of the preferences store file, or "" when neither
// XDG_CONFIG_HOME nor HOME is set.
wxString preferences_store_path();

#endif
