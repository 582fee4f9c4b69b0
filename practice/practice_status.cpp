/*
 * Turns the player's state and a millisecond clock into text payloads for a group list, the sky
 * and a set of icons. The companions' numbers and the sky are computed from the clock_ms passed
 * in, so the same arguments give the same text. Only practice_clock_ms keeps state: the moment of
 * its first call.
 */
#include "practice_status.h"

#include <chrono>
#include <cstdio>

namespace {

std::string row(int hp, int hp_max, int mana, int mana_max, int mv, int mv_max, const std::string &name)
{
    char numbers[96];
    snprintf(numbers, sizeof numbers, "%d %d %d %d %d %d ", hp, hp_max, mana, mana_max, mv, mv_max);
    return numbers + name + "\n";
}

// 0..range-1 and back, stepping once a second: a companion's vitals wander.
int wander(long clock_ms, int range, int phase)
{
    const long step = clock_ms / 1000 + phase;
    // With range 30 and phase 0 the period is 60: second 29 gives 29, second 30 gives 30 and
    // second 31 gives 29 again, so the peak is range itself.
    const long period = 2L * range;
    const long p = step % period;
    return static_cast<int>(p < range ? p : period - p);
}

} // namespace

std::string practice_group_payload(const std::string &player, const practice_vitals &v, long clock_ms,
                                   bool fighting)
{
    // Companions lose health while the player fights and heal otherwise.
    const int hurt = fighting ? 40 : 0;
    std::string text = row(v.hp, v.hp_max, v.mana, v.mana_max, v.mv, v.mv_max, player);
    // hurt lowers Borin's health but Lira's mana. At its lowest Borin's health is 150 - 40 - 30 =
    // 80.
    text += row(150 - hurt - wander(clock_ms, 30, 0), 150, 20 + wander(clock_ms, 60, 7), 90, 110, 110, "Borin");
    text += row(60 - wander(clock_ms, 20, 3), 80, 140 - hurt, 140, 70 + wander(clock_ms, 30, 11), 100, "Lira");
    text += row(30 - wander(clock_ms, 10, 5), 40, 0, 0, 120, 120, ".a sturdy pony");
    text += row(9 - wander(clock_ms, 6, 2), 12, 0, 0, 8, 10, "-a charmed rat");
    return text;
}

int practice_game_minute(long clock_ms)
{
    // At 80000 ms this is 400 + 320 = 720, which is noon.
    return static_cast<int>((400 + clock_ms / 250) % 1440);
}

std::string practice_skystate_payload(long clock_ms, bool indoors)
{
    const int minute = practice_game_minute(clock_ms);
    int hour = minute / 60 % 12;
    if (hour == 0)
        hour = 12;
    // Every fifth game hour is cloudy.
    const bool overcast = (minute / 60) % 5 == 4;
    char text[96];
    // At clock 0 and outdoors the result is "110 0 400 6:40 am".
    snprintf(text, sizeof text, "%d1%d %d %d %d:%02d %s", indoors ? 0 : 1, overcast ? 1 : 0, overcast ? 1 : 0,
             minute, hour, minute % 60, minute < 720 ? "am" : "pm");
    return text;
}

std::string practice_icons_payload(bool fighting, bool resting)
{
    std::string flags = "10000";
    if (resting)
        flags[1] = '1';
    if (fighting)
        flags[2] = '1';
    return flags;
}

long practice_clock_ms()
{
    using clock = std::chrono::steady_clock;
    static const clock::time_point start = clock::now();
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count());
}
