#ifndef PRACTICE_STATUS_H
#define PRACTICE_STATUS_H

// The practice server's status tags: the player's group, the sky on a game
// clock and the condition icons. Each function gives a tag's payload; the
// server sends it with its own tag writer.
//
//   "group"    one row per line: HP HPMAX MANA MANAMAX MV MVMAX NAME, with the
//              player and two companions as members, a "." row (a pony that
//              follows) and a "-" row (a charmed rat)
//   "skystate" FLAGS VALUE MINUTE TIME-TEXT; flags outdoors, sky visible,
//              overcast; the game day passes in six real minutes
//   "icons"    five characters "0"/"1": not wielding, asleep, burning hands,
//              shocking grasp, sickening touch

#include <string>

struct practice_vitals {
    int hp, hp_max, mana, mana_max, mv, mv_max;
};

// The group with the player's own vitals; the companions' follow the clock
// (milliseconds since the server started) so the rows move as one plays.
std::string practice_group_payload(const std::string &player, const practice_vitals &v, long clock_ms,
                                   bool fighting);

// The game minute of the day at clock_ms: the day starts at 6:40 am (sunrise
// to watch soon after logging in) and a game minute lasts 250 ms.
int practice_game_minute(long clock_ms);

// "skystate" at clock_ms; indoors the sky shows through a window.
std::string practice_skystate_payload(long clock_ms, bool indoors);

// "icons": the player never wields anything; burning hands while fighting.
std::string practice_icons_payload(bool fighting, bool resting);

// Milliseconds since the first call: the world's clock starts when the
// first player arrives.
long practice_clock_ms();

// How often the sky is sent while playing.
constexpr long PRACTICE_SKY_MS = 5000;

#endif
