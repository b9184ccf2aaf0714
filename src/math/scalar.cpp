#include "math/scalar.h"

#include <cstdlib>

namespace swr {

static_assert(RAND_MAX >= 32767, "the C library generator must cover 15 bits");

void seedRandom(unsigned int seed) { std::srand(seed); }

// Callers divide by 32767, so the range must be exactly 0..32767. glibc's rand()
// reaches 2^31 - 1; keeping its low 15 bits gives that range on every platform
// (RAND_MAX is 2^k - 1 everywhere we build, so every value stays equally likely).
int randomInt() { return std::rand() % 32768; }

float randomUnit() { return static_cast<float>(randomInt() / 32767.0); }

float randomRange(float lo, float hi) { return lo + randomUnit() * (hi - lo); }

} // namespace swr
