#include "random.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>

NRandom system_random_generator;

NRandom::NRandom()
{
    init(123456789);
}

void NRandom::init(uint32_t s)
{
    state[0] = s;
    for (int k = 0; k < 7; k++)
        state[k + 1] = state[k] * 69069u + 12345u;
    memcpy(saved_state, state, sizeof state);
    carry = saved_carry = 0x159A5851u;
    index = saved_index = 0;
}

uint32_t NRandom::iterate()
{
    uint64_t t = static_cast<uint64_t>(state[index]) * 809430660u + carry;
    state[index] = static_cast<uint32_t>(t);
    carry = static_cast<uint32_t>(t >> 32);
    index = (index + 1) & 7;
    return static_cast<uint32_t>(t);
}

int NRandom::rnd(int n)
{
    uint32_t h = iterate() >> 16;
    if (n <= 10000)
        return static_cast<int>(static_cast<int64_t>(n) * h / 65536 + 1);
    uint32_t u = (h ^ iterate());
    return static_cast<int>((static_cast<uint64_t>(n) * u) >> 32);
}

float NRandom::unit_float(uint32_t bits)
{
    float value = static_cast<float>((bits >> 1) * (1.0 / 2147483648.0));
    // The top 64 values of the 31 bits round up to 1.0 in single precision;
    // keep the promise of a value below 1.
    if (value >= 1.0f)
        value = nextafterf(1.0f, 0.0f);
    return value;
}

float NRandom::frnd()
{
    return unit_float(iterate());
}

int NRandom::dieroll(int count, int sides)
{
    if (count <= 0 || count > 500)
        return 0;
    // 500 throws of a die with millions of sides overflow an int; the
    // sum saturates instead of wrapping round to a negative number.
    int64_t sum = 0;
    for (int i = 0; i < count; i++)
        sum += rnd(sides);
    if (sum > INT_MAX)
        return INT_MAX;
    if (sum < INT_MIN)
        return INT_MIN;
    return static_cast<int>(sum);
}

NRandom &NRandom::operator<<(uint32_t v)
{
    state[0] ^= v;
    for (int i = 0; i < 17; i++)
        iterate();
    return *this;
}

void NRandom::save()
{
    memcpy(saved_state, state, sizeof state);
    saved_index = index;
    saved_carry = carry;
}

void NRandom::seed(uint32_t s)
{
    init(s);
    save();
}

void NRandom::seed(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f)
{
    init(a);
    *this << b << c << d << e << f;
    save();
}

void NRandom::reset()
{
    memcpy(state, saved_state, sizeof state);
    index = saved_index;
    carry = saved_carry;
}

uint32_t xrand()
{
    return system_random_generator.rnd();
}

int xrand(int n)
{
    // 64-bit product: n * 65535 must not overflow for callers outside the range.
    return static_cast<int>((static_cast<int64_t>(n) * (system_random_generator.rnd() & 0xFFFFu)) >> 16);
}

float frand()
{
    return system_random_generator.frnd();
}

void xrand_stir(uint32_t v)
{
    system_random_generator << v;
}

void xrand_initialize()
{
    xrand_stir(static_cast<uint32_t>(time(nullptr)));
}

void xrand_test_reset()
{
    system_random_generator.init(123456789);
}
