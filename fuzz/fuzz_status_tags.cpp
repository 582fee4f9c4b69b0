// The status panes' payloads: "group" rows, "skystate" and "icons" (the
// first byte picks the tag), read as the panes read them. Invariants: row
// names within their limit, the pane height and the sky's minute of the day
// in range, the sky colours computable for any state.
#include "fuzz_support.h"
#include "vesk_group_rows.h"
#include "vesk_sky_state.h"
#include "vesk_status_bar_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    std::string payload = fuzz_payload(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        std::vector<hpbar_display_data> rows = parse_group_text(payload.c_str());
        for (const hpbar_display_data &row : rows)
            FUZZ_CHECK(row.name.size() <= GROUP_NAME_MAX);
        int h = group_rows_height(rows, 14, 7);
        FUZZ_CHECK(h >= 0);
        hpbar_display_data one;
        parse_update_line(payload.c_str(), &one);
        break;
    }
    case 1: {
        vesk_sky_state sky;
        std::string time_text;
        if (parse_skystate(payload.c_str(), &sky, &time_text)) {
            FUZZ_CHECK(time_text.size() <= SKY_TIME_TEXT_MAX);
            int t = sky_draw_minutes(sky.time_minutes);
            FUZZ_CHECK(t >= 0 && t < SKY_MINUTES_PER_DAY);
            // The sky bar draws at full (255) or dimmed (208) brightness.
            sky_colours_at(t, sky.overcast || !sky.outdoors ? 208 : 255);
            sunrise_glow(t);
            sunset_glow(t);
            FUZZ_CHECK(sky_tooltip(sky) != nullptr);
        }
        break;
    }
    default: {
        vesk_status_bar_state bar;
        bar.update_icons(payload.c_str());
        break;
    }
    }
    return 0;
}
