#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "alloc.h"

namespace {

// Walks the free list from first and returns the addresses in order.
std::vector<char *> chain(void *first)
{
    std::vector<char *> out;
    char *p = static_cast<char *>(first);
    while (p && out.size() < 100000) {
        out.push_back(p);
        void *next;
        memcpy(&next, p, sizeof next);
        p = static_cast<char *>(next);
    }
    return out;
}

} // namespace

TEST(BulkAllocate, ChainsObjectsThroughTheirFirstWord)
{
    struct {
        size_t object_size;
        size_t block_size;
        size_t expected_count;
        size_t expected_stride;
    } cases[] = {
        {32, 320, 10, 32},
        {32, 330, 10, 32}, // the remainder stays empty
        {24, 4096, 170, 24},
        {13, 100, 7, 13},  // odd sizes: links are unaligned, read with memcpy
        {32, 32, 1, 32},
        {100, 10, 1, 100}, // block smaller than one object: enlarged to hold one
        {1, 64, 64 / sizeof(void *), sizeof(void *)}, // links never overlap
    };
    for (const auto &c : cases) {
        void *first = bulk_allocate(c.object_size, "test_object", c.block_size);
        ASSERT_NE(first, nullptr);
        auto objects = chain(first);
        ASSERT_EQ(objects.size(), c.expected_count) << c.object_size << " in " << c.block_size;
        for (size_t i = 0; i < objects.size(); i++)
            EXPECT_EQ(objects[i], static_cast<char *>(first) + i * c.expected_stride);
        // Every object is usable memory of the block (the sanitizer build checks
        // the bounds): fill them all, then the whole block can be released.
        for (char *o : objects)
            memset(o, 0xAB, c.object_size < sizeof(void *) ? sizeof(void *) : c.object_size);
        free(first);
    }
}

TEST(BulkAllocateDeathTest, ExitsWithStatusOneNamingTheType)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer aborts on an impossible allocation before malloc can fail";
#else
    EXPECT_EXIT(bulk_allocate(16, "huge_thing", SIZE_MAX / 2), testing::ExitedWithCode(1),
                "huge_thing");
#endif
}

TEST(BlockSource, BlocksAreDistinctAndRegionsAlignedForHugePages)
{
    block_source source;
    const size_t per_region = block_source::region_size / block_source::block_size;
    const size_t count = block_source::malloc_blocks + 2 * per_region + 3;
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round == 0 ? "first fill" : "after release");
        std::vector<char *> blocks;
        for (size_t i = 0; i < count; i++) {
            char *b = source.take();
            ASSERT_NE(b, nullptr);
            memset(b, static_cast<int>(i & 255), block_source::block_size);
            blocks.push_back(b);
        }
        // No block overlaps another: each still holds its own pattern at both ends.
        for (size_t i = 0; i < count; i++) {
            EXPECT_EQ(static_cast<unsigned char>(blocks[i][0]), i & 255);
            EXPECT_EQ(static_cast<unsigned char>(blocks[i][block_source::block_size - 1]), i & 255);
        }
        // Past the malloc'd blocks, each region starts on a region boundary.
        for (size_t i = block_source::malloc_blocks; i < count; i += per_region)
            EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[i]) % block_source::region_size, 0u);
        EXPECT_EQ(source.reserved(),
                  block_source::malloc_blocks * block_source::block_size + 3 * block_source::region_size);
        source.release();
        EXPECT_EQ(source.reserved(), 0u);
    }
}
