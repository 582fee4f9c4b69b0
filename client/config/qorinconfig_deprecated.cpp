#include "qorinconfig_deprecated.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include <wx/convauto.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "qorinconfig.h"
#include "vesk_xml.h"

enum { STORE_KEY_MAX = 7999 };

wxString preferences_store_path()
{
    // XDG base directories: a relative XDG_CONFIG_HOME is to be ignored.
    const char *xdg = getenv("XDG_CONFIG_HOME");
    wxString base;
    if (xdg && xdg[0] == '/') {
        base = wxString(xdg, wxConvUTF8);
    } else {
        const char *home = getenv("HOME");
        if (!home || !home[0])
            return wxString();
        base = wxString(home, wxConvUTF8) + "/.config";
    }
    return base + "/morvane/preferences.ini";
}

// mkdir -p with mode 0700 for the folders that do not exist yet.
static void make_folders(const wxString &folder)
{
    wxScopedCharBuffer bytes = folder.utf8_str();
    char path[8000];
    if (!bytes.data() || strlen(bytes.data()) >= sizeof(path))
        return;
    strcpy(path, bytes.data());
    for (char *p = path + 1; *p; p++) {
        if (*p != '/')
            continue;
        *p = 0;
        mkdir(path, 0700);
        *p = '/';
    }
    mkdir(path, 0700);
}

wxFileConfig *open_preferences_store()
{
    wxString path = preferences_store_path();
    if (path.empty())
        return nullptr;
    make_folders(path.BeforeLast('/'));
    // The toolkit reports store trouble through modal error boxes; the
    // client falls back to defaults silently instead.
    wxLogNull quiet;
    wxFileConfig *store =
        new wxFileConfig("Morvane", wxEmptyString, path, wxEmptyString,
                         wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE, wxConvAuto());
    // Values are taken literally: the toolkit would otherwise replace "$NAME"
    // in what it reads by environment variables, so a voting address from the
    // server ("...?id=$HOME") or a directory with "$" in its name would come
    // back changed.
    store->SetExpandEnvVars(false);
    return store;
}

int close_preferences_store(wxFileConfig *store)
{
    if (!store)
        return 0;
    wxLogNull quiet;
    // The toolkit's own flush removes the old file before renaming the new one
    // into place, so a crash at that moment loses the whole store. The content
    // is written here instead, on every close, through the same replace-by-rename as every
    // other file of the client; the store is then closed without saving.
    int written = 0;
    wxMemoryOutputStream content;
    if (store->Save(content, wxConvAuto())) {
        const wxString where = preferences_store_path();
        wxScopedCharBuffer path = where.utf8_str();
        vesk_safe_file file;
        FILE *f = file.open(path.data());
        const wxStreamBuffer *bytes = content.GetOutputStreamBuffer();
        size_t length = content.GetLength();
        if (f && (length == 0 || fwrite(bytes->GetBufferStart(), 1, length, f) == length))
            written = file.commit();
    }
    store->DisableAutoSave();
    delete store;
    return written;
}

wxString config_key(const char *group, const char *entry)
{
    wxString key = wxString(group ? group : "(null)") + "_" + wxString(entry ? entry : "(null)");
    if (key.length() > STORE_KEY_MAX)
        key.Truncate(STORE_KEY_MAX);
    return key;
}

int config_read_string(wxFileConfig *store, const char *group, const char *entry, wxString *value)
{
    if (!store)
        return 0;
    wxString text;
    if (!store->Read(config_key(group, entry), &text))
        return 0;
    if (value)
        *value = text;
    return 1;
}

int config_read_int(wxFileConfig *store, const char *group, const char *entry, long *value)
{
    wxString text;
    if (!config_read_string(store, group, entry, &text))
        return 0;
    long v = 0;
    if (text.empty() || !text.ToLong(&v, 10))
        return 0;
    if (value)
        *value = v;
    return 1;
}

void config_write_string(wxFileConfig *store, const char *group, const char *entry,
                         const wxString &value)
{
    if (store)
        store->Write(config_key(group, entry), value);
}

void config_write_int(wxFileConfig *store, const char *group, const char *entry, long value)
{
    config_write_string(store, group, entry, wxString::Format("%ld", value));
}

void config_delete_entry(wxFileConfig *store, const char *group, const char *entry)
{
    if (store)
        store->DeleteEntry(config_key(group, entry), true);
}

int config_read_and_delete_int(wxFileConfig *store, const char *group, const char *entry,
                               long *value)
{
    if (!config_read_int(store, group, entry, value))
        return 0;
    config_delete_entry(store, group, entry);
    return 1;
}

int config_read_and_delete_string(wxFileConfig *store, const char *group, const char *entry,
                                  wxString *value)
{
    if (!config_read_string(store, group, entry, value))
        return 0;
    config_delete_entry(store, group, entry);
    return 1;
}

// The first profile of the old layout, "pf001_<entry>".
static const char *const oldstyle_profile_entries[] = {
    "name", "font", "font_size", "keypad_walking", "url_hotlinking", "local_echo",
    "cmd_pushthrough", "button_display", "fkey_button_display", "button_tooltips", "hp_display",
    "mini_hp_display", "enemy_hp_display", "group_status_display", "popup_display",
    "mw_scrollbar_enable", "use_new_layout", "current_theme", "bright_color_display",
    "zmud_color_display", "gmud_color_display", "automap_docked", "automap_display",
    "automap_size", "input_height",
};

void load_and_nuke_oldstyle_system_config(wxFileConfig *store)
{
    if (!store)
        return;
    long profile = -1;
    if (!config_read_and_delete_int(store, "main", "curr_config", &profile) &&
        !config_read_and_delete_int(store, nullptr, "curr_config", &profile))
        return;
    char group[16];
    snprintf(group, sizeof(group), "pf%03d", 1);
    if (profile == -1 || !config_read_string(store, group, "name", nullptr))
        return;
    for (const char *entry : oldstyle_profile_entries) {
        wxString ignored;
        config_read_and_delete_string(store, group, entry, &ignored);
    }
}
