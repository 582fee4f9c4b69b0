#ifndef RANDOM_H
#define RANDOM_H

#include <cstdint>

// A seeded pseudo-random generator: multiply-with-carry with eight lags.
// Each step takes the lag word at the current index, forms
//     t = word * 809430660 + carry        (64-bit)
// and keeps the low 32 bits of t as the new word (and the result), the high 32
// bits as the new carry, then moves the index on (mod 8).
//
// seed() remembers the state so that reset() can replay the sequence drawn
// since then; the frame background relies on that to paint the same pattern
// every time. An instance is not locked: each thread keeps its own.
class NRandom {
public:
    NRandom();

    // State words w0 = s, w(k+1) = w(k) * 69069 + 12345; fixed carry; index 0.
    void init(uint32_t s);
    uint32_t iterate();

    uint32_t rnd() { return iterate(); }
    // n <= 10,000: 1..n (from 16 bits of one step); n > 10,000: 0..n-1 (from
    // 32 bits of two steps).
    int rnd(int n);
    // 0 <= value < 1.
    float frnd();
    // Sum of count throws of rnd(sides); 0 when count <= 0 or count > 500.
    // A sum beyond the range of int saturates at INT_MAX (INT_MIN).
    int dieroll(int count, int sides);

    // Stir: XOR v into the first state word, then 17 steps.
    NRandom &operator<<(uint32_t v);

    void seed(uint32_t s);
    void seed(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f);
    void reset();

    // 31 bits of a step as a float in [0, 1). Exposed so the rounding at the
    // top of the range can be checked without hunting for a seed.
    static float unit_float(uint32_t bits);

private:
    void save();

    int index;
    int saved_index;
    uint32_t saved_state[8];
    uint32_t state[8];
    uint32_t saved_carry;
    uint32_t carry;
};

// The process-wide generator: initialised with 123456789 and stirred with the
// clock at start-up. It belongs to the user-interface thread (no lock).
extern NRandom system_random_generator;

uint32_t xrand();
// 0..n-1 for 0 < n < 32,768 (n times the low 16 bits of one step, over 65536).
int xrand(int n);
float frand();
void xrand_stir(uint32_t v);
// Stirs with the current time in seconds; called once at start-up.
void xrand_initialize();
// Back to the start-up state before the clock stir, for repeatable tests.
void xrand_test_reset();

#endif
