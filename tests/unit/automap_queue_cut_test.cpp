// A "map" message that has to wait in the queue keeps only its first 4,079
// bytes (a 4,080-byte buffer with its NUL). The model's queue is private, so
// the cut is seen in what the queued message draws once it is taken: a long
// message is padded past its lines' last cells (those bytes are skipped) so
// that byte 4,079 falls on a room group or on the trailer.
#include <gtest/gtest.h>

#include <string>

#include "vesk_automap_model.h"

namespace {

const size_t kept = vesk_automap_model::queued_limit;  // 4079

// Sections 1 to 4 with every value 0 ("@"); the first line of section 1
// carries `padding` extra bytes past its eleven cells, which the grammar skips.
std::string sections_1_to_4(size_t padding)
{
    std::string out = std::string(11, '@') + std::string(padding, 'x') + "\n";
    for (int i = 1; i < 12; ++i)
        out += std::string(11, '@') + "\n";
    for (int i = 0; i < 11; ++i)
        out += std::string(12, '@') + "\n";
    for (int i = 0; i < 24; ++i)
        out += std::string(12, '@') + "\n";
    return out;
}

// Takes the queued message: slides the first map away, then ticks until the
// queue has been read.
void take_queued(vesk_automap_model &m)
{
    for (int i = 0; i < 200 && m.queued(); ++i)
        m.periodic_update(0);
    ASSERT_EQ(m.queued(), 0u);
}

// The message: slide code "A", sections 1 to 4 padded so that the first room
// group of section 5 (room (1, 1): terrain, roads, seed, marks) starts at
// byte `group_at`, all eleven room lines, then the trailer "A" (a growing fade).
std::string message_with_first_group_at(size_t group_at)
{
    const size_t unpadded = 1 + sections_1_to_4(0).size();
    std::string msg = "A" + sections_1_to_4(group_at - unpadded);
    EXPECT_EQ(msg.size(), group_at);
    msg += "CBEI";  // terrain 3, roads 2, seed 5, marks 9
    msg += std::string(40, '@') + "\n";
    for (int i = 1; i < 11; ++i)
        msg += std::string(44, '@') + "\n";
    return msg + "A";
}

struct cut_case {
    const char *name;
    size_t group_at;  // byte index of the room's terrain
    // What the room and the trailer read after the message waited in the queue.
    int terrain, roads, seed, marks, fade_step;
};

TEST(AutomapQueueCut, QueuedMessageKeepsExactlyItsFirst4079Bytes)
{
    const cut_case cases[] = {
        // The whole room group lies before the cut; the rest of the map and
        // the trailer are gone, so there is no fade.
        {"group ends at the last kept byte", kept - 4, 3, 2, 5, 9, 0},
        // Byte 4,079 is the group's marks: the group is cut short, its missing
        // value stays 0 and the parse ends there.
        {"marks is the first byte cut", kept - 3, 3, 2, 5, 0, 0},
        {"seed and marks cut", kept - 2, 3, 2, 0, 0, 0},
        {"terrain is the last byte kept", kept - 1, 3, 0, 0, 0, 0},
        {"the whole group cut", kept, 0, 0, 0, 0, 0},
    };
    for (const cut_case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string msg = message_with_first_group_at(c.group_at);
        ASSERT_GT(msg.size(), kept);

        // Parsed at once while idle, the message is read whole.
        vesk_automap_model idle;
        idle.display_socket_data(msg.c_str(), (int)msg.size());
        EXPECT_EQ(idle.cell(1, 1).marks, 9);
        EXPECT_EQ(idle.fade_step, 1);

        // Queued behind a slide, it is cut.
        vesk_automap_model m;
        m.display_socket_data("C", 1);
        ASSERT_TRUE(m.map_in_transition());
        m.display_socket_data(msg.c_str(), (int)msg.size());
        ASSERT_EQ(m.queued(), 1u);
        take_queued(m);
        const vesk_automap_cell &room = m.cell(1, 1);
        EXPECT_EQ(room.terrain, c.terrain);
        EXPECT_EQ(room.roads, c.roads);
        EXPECT_EQ(room.room_seed, c.seed);
        EXPECT_EQ(room.marks, c.marks);
        EXPECT_EQ(m.fade_step, c.fade_step);
        EXPECT_EQ(m.cell(3, 1).room_seed, 0);  // the next group never arrived
        EXPECT_EQ(m.slide_y, 2 * m.cell_size);  // the kept slide code still slides
    }
}

// A message of exactly 4,079 bytes waits in the queue whole: its trailer, the
// very last byte, still starts the fade.
TEST(AutomapQueueCut, MessageOfExactly4079BytesIsKeptWhole)
{
    std::string msg = message_with_first_group_at(1 + sections_1_to_4(0).size());
    msg.insert(1 + 11, std::string(kept - msg.size(), 'x'));  // skipped bytes on the first line
    ASSERT_EQ(msg.size(), kept);
    vesk_automap_model m;
    m.display_socket_data("C", 1);
    m.display_socket_data(msg.c_str(), (int)msg.size());
    take_queued(m);
    EXPECT_EQ(m.cell(1, 1).marks, 9);
    EXPECT_EQ(m.fade_mode, 1);
    EXPECT_EQ(m.fade_step, 1);
}

} // namespace
