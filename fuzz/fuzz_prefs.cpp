// The preferences store (an INI file the toolkit parses) read the way the
// client reads it at start-up: the identifier, the times, the configuration
// folder and the voting entries, as text and as numbers.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "fuzz_support.h"
#include "qorinconfig_deprecated.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    wxLogNull quiet;
    wxMemoryInputStream in(data, size);
    wxFileConfig store(in, wxConvAuto());
    store.SetExpandEnvVars(false);
    wxString text;
    store.Read("uuid", &text);
    store.Read("config_dir", &text);
    const char *entries[] = {"uuid_create_time", "last_voting_time", "last_voting_reminder_time",
                             "voting_reminder_enable", "vote_menu0_name", "vote_menu0_url", "vote_menu7_url"};
    for (const char *entry : entries) {
        long number = 0;
        config_read_int(&store, "main", entry, &number);
        config_read_int(&store, nullptr, entry, &number);
        config_read_string(&store, "main", entry, &text);
    }
    // Everything the file holds, walked group by group.
    wxString group;
    long cookie = 0;
    int groups = 0;
    for (bool more = store.GetFirstGroup(group, cookie); more && groups < 1000; more = store.GetNextGroup(group, cookie))
        groups++;
    wxString entry;
    long entry_cookie = 0;
    for (bool more = store.GetFirstEntry(entry, entry_cookie); more; more = store.GetNextEntry(entry, entry_cookie))
        store.Read(entry, &text);
    return 0;
}
