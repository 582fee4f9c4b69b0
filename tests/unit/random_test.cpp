#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "random.h"

namespace {

// An independent model of the generator, straight from its definition:
// eight lag words seeded by w(k+1) = w(k) * 69069 + 12345, a carry starting at
// 0x159A5851, and the step t = w[i] * 809430660 + carry (64 bits).
struct reference_mwc {
    uint64_t w[8];
    uint64_t c;
    int i;

    explicit reference_mwc(uint32_t s)
    {
        w[0] = s;
        for (int k = 1; k < 8; k++)
            w[k] = (w[k - 1] * 69069 + 12345) % 4294967296ull;
        c = 0x159A5851;
        i = 0;
    }
    uint32_t step()
    {
        uint64_t t = w[i] * 809430660ull + c;
        uint64_t low = t % 4294967296ull;
        w[i] = low;
        c = t / 4294967296ull;
        i = (i + 1) % 8;
        return static_cast<uint32_t>(low);
    }
    void stir(uint32_t v)
    {
        w[0] ^= v;
        for (int k = 0; k < 17; k++)
            step();
    }
};

std::vector<uint32_t> draws(NRandom &r, int n)
{
    std::vector<uint32_t> out;
    for (int k = 0; k < n; k++)
        out.push_back(r.rnd());
    return out;
}

std::vector<uint32_t> draws(reference_mwc &r, int n)
{
    std::vector<uint32_t> out;
    for (int k = 0; k < n; k++)
        out.push_back(r.step());
    return out;
}

} // namespace

TEST(NRandom, FollowsTheRecurrenceFromTheDefaultSeed)
{
    NRandom r;
    reference_mwc ref(123456789);
    // The first two steps, worked out by hand from the recurrence.
    uint32_t first = r.rnd();
    uint32_t second = r.rnd();
    EXPECT_EQ(first, 0xD4AF9D25u);
    EXPECT_EQ(second, 0xE979C2B2u);
    EXPECT_EQ(ref.step(), first);
    EXPECT_EQ(ref.step(), second);
    // Past one full turn of the eight lags, so carries and wrapped words count.
    EXPECT_EQ(draws(r, 100), draws(ref, 100));
}

TEST(NRandom, InitAndSeedGiveTheSameSequenceForTheSameValue)
{
    NRandom a, b, c;
    a.init(42);
    b.seed(42);
    c.seed(43);
    auto da = draws(a, 50);
    EXPECT_EQ(da, draws(b, 50));
    EXPECT_NE(da, draws(c, 50));
    reference_mwc ref(42);
    EXPECT_EQ(da, draws(ref, 50));
}

TEST(NRandom, ResetRepeatsTheDrawsSinceTheLastSeed)
{
    NRandom r;
    r.seed(7);
    auto first = draws(r, 20);
    r.reset();
    EXPECT_EQ(draws(r, 20), first);
    // A stir after the seed is undone by reset as well.
    r << 99u;
    r.reset();
    EXPECT_EQ(draws(r, 20), first);

    // The saved point is the state at seed time even when the seed stirs.
    r.seed(1, 2, 3, 4, 5, 6);
    auto six = draws(r, 20);
    draws(r, 5);
    r.reset();
    EXPECT_EQ(draws(r, 20), six);
}

TEST(NRandom, SixValueSeedStirsTheFirstWordInOrder)
{
    NRandom one, six;
    one.seed(1);
    six.seed(1, 2, 3, 4, 5, 6);
    auto d6 = draws(six, 20);
    EXPECT_NE(draws(one, 20), d6);

    reference_mwc ref(1);
    for (uint32_t v : {2u, 3u, 4u, 5u, 6u})
        ref.stir(v);
    EXPECT_EQ(d6, draws(ref, 20));

    // Order matters: the stir XORs into word 0 whatever the index is.
    NRandom swapped;
    swapped.seed(1, 3, 2, 4, 5, 6);
    EXPECT_NE(draws(swapped, 20), d6);
}

TEST(NRandom, StirHitsWordZeroWhateverTheIndex)
{
    NRandom r;
    reference_mwc ref(123456789);
    draws(r, 3);
    draws(ref, 3);
    r << 0xDEADBEEFu;
    ref.stir(0xDEADBEEFu);
    EXPECT_EQ(draws(r, 30), draws(ref, 30));
}

TEST(NRandom, RndOfNMatchesItsDefinition)
{
    NRandom r;
    reference_mwc ref(123456789);
    for (int k = 0; k < 200; k++) {
        uint32_t h = ref.step() >> 16;
        EXPECT_EQ(r.rnd(10), static_cast<int>(10 * h / 65536 + 1));
        h = ref.step() >> 16;
        uint32_t u = h ^ ref.step();
        EXPECT_EQ(r.rnd(20000), static_cast<int>((20000ull * u) >> 32));
    }
}

TEST(NRandom, RndRanges)
{
    NRandom r;
    r.seed(2024);
    std::set<int> small;
    int zeros = 0;
    for (int k = 0; k < 1000000; k++) {
        int v = r.rnd(10);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 10);
        small.insert(v);
        int w = r.rnd(20000);
        ASSERT_GE(w, 0);
        ASSERT_LT(w, 20000);
        zeros += (w == 0);
    }
    EXPECT_EQ(small.size(), 10u);
    EXPECT_GT(zeros, 0);
    // The two sides of the boundary.
    for (int k = 0; k < 100000; k++) {
        int a = r.rnd(10000);
        ASSERT_GE(a, 1);
        ASSERT_LE(a, 10000);
        int b = r.rnd(10001);
        ASSERT_GE(b, 0);
        ASSERT_LE(b, 10000);
    }
}

TEST(NRandom, Dieroll)
{
    NRandom r;
    EXPECT_EQ(r.dieroll(501, 6), 0);
    EXPECT_EQ(r.dieroll(0, 6), 0);
    EXPECT_EQ(r.dieroll(-3, 6), 0);
    EXPECT_EQ(r.dieroll(500, 1), 500);
    std::set<int> seen;
    for (int k = 0; k < 20000; k++) {
        int v = r.dieroll(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 18);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 16u);

    // The sum of exactly `count` rnd(sides) draws.
    NRandom a, b;
    int sum = b.rnd(6) + b.rnd(6) + b.rnd(6);
    EXPECT_EQ(a.dieroll(3, 6), sum);

    // 500 throws of a huge die sum far beyond an int: saturated, not wrapped
    // (rnd of a negative n gives 1 - |n| * h / 65536, so INT_MIN sides go the
    // other way).
    EXPECT_EQ(r.dieroll(500, INT_MAX), INT_MAX);
    EXPECT_EQ(r.dieroll(500, INT_MIN), INT_MIN);
}

TEST(NRandom, FrndStaysBelowOne)
{
    NRandom r;
    for (int k = 0; k < 100000; k++) {
        float f = r.frnd();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
    EXPECT_EQ(NRandom::unit_float(0), 0.0f);
    EXPECT_EQ(NRandom::unit_float(0x80000000u), 0.5f);
    EXPECT_EQ(NRandom::unit_float(1), 0.0f); // the low bit is dropped
    // 31 bits near the top round to 1.0 in single precision; they must not.
    EXPECT_LT(NRandom::unit_float(0xFFFFFFFFu), 1.0f);
    EXPECT_LT(NRandom::unit_float(0xFFFFFF80u), 1.0f);
}

TEST(SystemRandom, ProcessGenerator)
{
    xrand_test_reset();
    NRandom fresh;
    EXPECT_EQ(xrand(), fresh.rnd());
    EXPECT_EQ(frand(), fresh.frnd());
    uint32_t next = fresh.rnd();
    EXPECT_EQ(xrand(1000), static_cast<int>((1000u * (next & 0xFFFFu)) >> 16));

    std::set<int> seen;
    for (int k = 0; k < 20000; k++) {
        int v = xrand(7);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
        seen.insert(v);
        int w = xrand(32767);
        ASSERT_GE(w, 0);
        ASSERT_LT(w, 32767);
        ASSERT_EQ(xrand(1), 0);
        float f = frand();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
    EXPECT_EQ(seen.size(), 7u);

    // Stirring moves the process generator off the default sequence.
    xrand_test_reset();
    xrand_stir(5);
    NRandom stirred;
    stirred << 5u;
    EXPECT_EQ(xrand(), stirred.rnd());

    xrand_test_reset();
    xrand_initialize();
    NRandom plain;
    EXPECT_NE(xrand(), plain.rnd());
    xrand_test_reset();
}
