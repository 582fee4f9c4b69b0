#ifndef QORINCONFIG_DEPRECATED_H
#define QORINCONFIG_DEPRECATED_H

// The preferences store: the toolkit's key/value file that holds the
// installation-wide values (identifier, voting times and menu, where the
// configuration directory is). It lives in a file of its own,
// $XDG_CONFIG_HOME/morvane/preferences.ini (by default
// $HOME/.config/morvane/preferences.ini), never inside the configuration
// directory, because it records where that directory is.
//
// All keys live in the root group and are spelt "<group>_<entry>", a
// missing group as "(null)", cut to 7999 characters. Older installations
// wrote keys without a group and a numbered first profile ("pf001_..."):
// loading reads those once and deletes them.

#include <wx/string.h>

class wxFileConfig;

// Opens the store (creating its folder), or null when there is no place for
// it. Closing writes it back (replace-by-rename) and frees it; 1 when the
// write succeeded.
wxFileConfig *open_preferences_store();
int close_preferences_store(wxFileConfig *store);

// The store key of group and entry.
wxString config_key(const char *group, const char *entry);

// Each returns 1 when the entry was there (and, for integers, parsed
// completely as a base-10 long); the value is left alone otherwise.
int config_read_int(wxFileConfig *store, const char *group, const char *entry, long *value);
int config_read_string(wxFileConfig *store, const char *group, const char *entry, wxString *value);
void config_write_int(wxFileConfig *store, const char *group, const char *entry, long value);
void config_write_string(wxFileConfig *store, const char *group, const char *entry,
                         const wxString &value);
void config_delete_entry(wxFileConfig *store, const char *group, const char *entry);
// As the reads above; the entry is deleted when it was read.
int config_read_and_delete_int(wxFileConfig *store, const char *group, const char *entry,
                               long *value);
int config_read_and_delete_string(wxFileConfig *store, const char *group, const char *entry,
                                  wxString *value);

// Deletes the keys of the old numbered-profile layout (their values are no
// longer used).
void load_and_nuke_oldstyle_system_config(wxFileConfig *store);

#endif
