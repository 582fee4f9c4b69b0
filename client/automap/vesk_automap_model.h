#ifndef VESK_AUTOMAP_MODEL_H
#define VESK_AUTOMAP_MODEL_H

#include <deque>
#include <functional>
#include <string>

// The automap's map model and its animation state, free of any window: the
// 23 x 23 grid the "map" message fills, the slide and fade of a move, the
// queue of maps that wait for the running slide, and the bump of a refused
// move. The map pane (vesk_automap_renderer) owns one, renders the grid and
// repaints through the two hooks below.
//
// Grid: cell (x, y), x west to east, y north to south, 0..22. Rooms sit at
// odd x and odd y (11 x 11 rooms, the player's at (11, 11)); a cell with even
// x and odd y is the boundary between its left and right rooms, odd x and even
// y the one between the rooms above and below, and even x and even y a corner
// with two diagonal values (bits 0..5 and 16..21 of `boundary`). Boundary
// kinds: 4 wall, 2 and 3 marked passages (green, red), others no line.

struct vesk_automap_cell {
    int terrain = 0;
    int roads = 0;      // bit 1 road, bit 2 path
    int room_seed = 0;  // 0: no room; else identifies the room and seeds its texture
    int marks = 0;      // bit 0 star, bit 3 up chevron, bit 4 down chevron
    int boundary = 0;
};

// The ten compass exits of "dirs", in the order of the exit bits.
enum vesk_exit_bit {
    EXIT_NORTH = 0, EXIT_NORTHEAST, EXIT_EAST, EXIT_SOUTHEAST, EXIT_SOUTH,
    EXIT_SOUTHWEST, EXIT_WEST, EXIT_NORTHWEST, EXIT_UP, EXIT_DOWN
};

class vesk_automap_model {
public:
    static const int grid_size = 23;
    // A queued message keeps at most this many bytes (a 4,080-byte buffer
    // with its NUL).
    static const int queued_limit = 4079;

    vesk_automap_model();

    // The cell at (x, y); any coordinate outside the grid reads as an empty
    // cell (no room, boundary 0).
    const vesk_automap_cell &cell(int x, int y) const;
    vesk_automap_cell &cell_ref(int x, int y) { return grid[y][x]; }
    bool room_exists(int x, int y) const { return cell(x, y).room_seed != 0; }

    // "map": parsed at once while idle, else queued.
    void display_socket_data(const char *text, int length);
    // Reads a map message into the grid, renders it and starts its slide and
    // fade. The length is not used: reading stops at the NUL.
    void parse_socket_data(const char *text, int length);
    void queue_socket_data(const char *text, int length);
    // Parses the oldest queued message: 1, or 0 when the queue is empty.
    int dequeue_socket_data();
    void clear_map_data();
    void clear_queued_data();
    void full_clear();
    bool map_in_transition() const { return slide_x != 0 || slide_y != 0 || fade_step != 0; }
    // "walkfail" N: returns 1 when the bump started.
    int walk_fail(const char *text);
    // One 20 ms animation step (see the .cpp); r is the 0..3 random part of
    // the slide step (xrand(4) in the client, drawn only while active).
    void periodic_update();
    void periodic_update(int r);
    size_t queued() const { return map_queue.size(); }

    // Cell size steps; each ends with the size hook (new bitmap and render).
    void set_size(int n);
    void incr_size();
    void decr_size();
    int pane_size() const { return cell_size * 18 + 3; }
    int map_side() const { return cell_size * grid_size + 1; }

    int cell_size = 11;
    int slide_x = 0, slide_y = 0;
    int fade_mode = 0, fade_step = 0;
    int exit_mask = 0;
    int backlog = 0;
    int active = 0;

    // Set by the pane: render the grid (redraw), put the pane on the screen
    // (repaint), the cell size changed (new bitmap, store the setting), the
    // wall bump of a refused move (a sound voice), and the animation became
    // active (the pane takes the periodic steps again). Any may be empty.
    std::function<void()> redraw_hook;
    std::function<void()> repaint_hook;
    std::function<void()> size_hook;
    std::function<void()> wall_bump;
    std::function<void()> active_hook;

private:
    void render();
    void apply_size();
    void set_active();

    vesk_automap_cell grid[grid_size][grid_size];
    std::deque<std::string> map_queue;
};

// The displacement (dx, dy) of a slide code, with magnitude `step` (the
// message uses 2 x cell_size, the walk-fail bump cell_size): "A" north, "B"
// east, "C" south, "D" west, "E" NE, "F" SE, "G" SW, "H" NW; others none.
void automap_slide_offset(int code, int step, int *dx, int *dy);

#endif
