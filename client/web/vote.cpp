#include "vote.h"

#include <cstdlib>
#include <cstring>

#include "qorinconfig.h"
#include "util.h"

namespace {

struct default_site {
    const char *title;
    const char *url;
};

const default_site default_voting_urls[8] = {
    {"Top Mud Sites", "http://www.topmudsites.com/vote-ostrel.html"},
    {"Mud Connector", "http://www.mudconnect.com/mud-bin/vote_rank.cgi?mud=Morvane"},
    {"Online Games Inn", "http://www.onlinegamesinn.com/votegameofthemonth.php"},
};

} // namespace

int vote_menu_store(const char *index_text, const char *payload)
{
    if (!index_text || !payload)
        return 0;
    const int index = atoi(index_text) - 1;
    if (index < 0 || index > 7)
        return 0;
    const char *newline = strchr(payload, '\n');
    if (!newline || !newline[1])
        return 0;

    char title[8000];
    size_t n = (size_t)(newline - payload);
    if (n > sizeof title - 1)
        n = sizeof title - 1;
    memcpy(title, payload, n);
    title[n] = 0;

    char url[8000];
    safe_strcpy(url, newline + 1, sizeof url);
    url[strcspn(url, " \t\n")] = 0;

    if (index == 0) {
        for (auto &v : voting_urls) {
            free_string(&v.name);
            free_string(&v.url);
        }
    }
    replace_string(&voting_urls[index].name, title);
    replace_string(&voting_urls[index].url, url);
    return 1;
}

void vote_menu_use_defaults_if_empty()
{
    if (voting_urls[0].name)
        return;
    for (int i = 0; i < 8 && default_voting_urls[i].title; i++) {
        replace_string(&voting_urls[i].name, default_voting_urls[i].title);
        replace_string(&voting_urls[i].url, default_voting_urls[i].url);
    }
}
