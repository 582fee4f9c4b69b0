#ifndef VESK_AUTOMAP_GEOMETRY_H
#define VESK_AUTOMAP_GEOMETRY_H

#include "vesk_color.h"

// The automap's colours and the geometry of its compass overlay, as plain
// computations the renderer draws from.

// Dark, base and bright colour of a terrain code.
void get_terrain_color(vesk_color &dark, vesk_color &base, vesk_color &bright, int code);

// One compass arrow: its label, where it sits in a pane of side P, its angle
// (0 up, 90 right), its size, the sector that selects it and its exit bit.
struct vesk_compass_arrow {
    const char *label;
    int x, y;
    int angle;
    int size;
    int sector;
    int exit_bit;
};

const int compass_arrow_count = 10;
// The ten arrows for pane side P.
void compass_arrows(int pane_size, vesk_compass_arrow out[compass_arrow_count]);

// Which compass sector a point of the pane lies in: 0 the centre, 1 east,
// 2 south-east, ... 8 north-east (clockwise), 9 down, 10 up.
int calc_mouseover_sector(int x, int y, int pane_size, int cell_size);
// The command a click in a sector sends (null for sector 0 and unknown ones).
const char *sector_command(int sector);

// The seven corners of an arrow of `size` pointing at `angle` degrees,
// relative to its centre: tip, right shoulder, right neck, right foot, left
// foot, left neck, left shoulder.
struct vesk_point {
    int x, y;
};
void arrow_corners(int angle, int size, vesk_point out[7]);

#endif
