/*
 * Holds one speech-dispatcher connection: open() makes it, say() and stop() use it, and close() or
 * the destructor ends it. While there is none, say() and stop() do nothing.
 */
#include "vesk_access_speech.h"

#include <cstdlib>

#include <libspeechd.h>

vesk_access_speech::~vesk_access_speech() { close(); }

bool vesk_access_speech::open(std::string *error)
{
    if (connection)
        return true;
    char *why = nullptr;
    SPDConnection *c = spd_open2("morvane", "game text", nullptr, SPD_MODE_SINGLE, nullptr, 1, &why);
    if (!c) {
        if (error)
            *error = why ? why : "no connection";
        free(why);
        return false;
    }
    free(why);
    connection = c;
    return true;
}

void vesk_access_speech::close()
{
    if (connection)
        spd_close(static_cast<SPDConnection *>(connection));
    connection = nullptr;
}

void vesk_access_speech::say(const std::string &text, bool urgent)
{
    if (!connection || text.empty())
        return;
    // A failed send drops the connection, so is_open() turns false and later texts are skipped
    // until open() is called again.
    if (spd_say(static_cast<SPDConnection *>(connection), urgent ? SPD_IMPORTANT : SPD_TEXT, text.c_str()) < 0)
        close();  // speech-dispatcher went away
}

void vesk_access_speech::stop()
{
    if (connection)
        spd_cancel(static_cast<SPDConnection *>(connection));
}
