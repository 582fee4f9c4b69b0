#ifndef VESK_AUTOMAP_DRAWING_H
#define VESK_AUTOMAP_DRAWING_H

#include "vesk_bitmap.h"
#include "vesk_automap_model.h"

// Rendering of the automap into the client's bitmaps. The whole map is
// rendered once per parsed map (draw_map, into the map image of side
// 23 s + 1); a repaint of the map pane only copies that image at the slide
// offset and draws the overlays (draw_map_pane). s is the model's cell_size.

// The map image: black, then the layers rooms, corners, roads, marks, walls.
void draw_map(vesk_bitmap &image, const vesk_automap_model &map);
void draw_rooms_layer(vesk_bitmap &image, const vesk_automap_model &map);
void draw_corners_layer(vesk_bitmap &image, const vesk_automap_model &map);
void draw_roads_layer(vesk_bitmap &image, const vesk_automap_model &map);
void draw_marks_layer(vesk_bitmap &image, const vesk_automap_model &map);
void draw_walls_layer(vesk_bitmap &image, const vesk_automap_model &map);

// What the map pane shows besides the model.
struct vesk_map_pane_state {
    bool logged_in = false;
    bool mouse_inside = false;
    int hover_sector = 0;
};

// The map pane (side pane_size): fade squares, or the map image at the slide
// offset with the player marker and, while the pointer is inside, the compass.
void draw_map_pane(vesk_bitmap &pane, const vesk_automap_model &map, const vesk_bitmap &image,
                   const vesk_map_pane_state &state);
void draw_player_marker(vesk_bitmap &pane, const vesk_automap_model &map);
void draw_compass(vesk_bitmap &pane, const vesk_automap_model &map, int hover_sector);
void draw_arrow(vesk_bitmap &bitmap, int x, int y, int angle, int size, const vesk_color &outline,
                const vesk_color &fill);

// The automap pane's caption strip and border (the map pane is a child
// window on top of it). border: the theme's first colour; flash_count > 0
// blinks it white (odd) and black (even).
struct vesk_automap_caption {
    bool logged_in = false;
    bool combat = false;
    const char *area_name = "";
    vesk_color border;
    int flash_count = 0;
};
void draw_automap_frame(vesk_bitmap &pane, const vesk_automap_caption &caption);

#endif
