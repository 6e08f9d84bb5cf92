// engine/random: the seeded random numbers of the game.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint32_t seed = 1) : gen_(seed) {}
    void Seed(uint32_t seed) { gen_.seed(seed); }
    // Uniform integer in [minInclusive, maxExclusive); min when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        // Computed by hand so the sequence is the same on every standard library.
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
        uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
        uint64_t r = 0;
        do {
            r = gen_();
        } while (r >= limit);
        return static_cast<int>(static_cast<int64_t>(minInclusive) +
                                static_cast<int64_t>(r % span));
    }
    // Uniform float in [min, max].
    float RangeF(float min, float max) {
        return min + (max - min) * static_cast<float>(gen_() / 4294967295.0);
    }

private:
    std::mt19937 gen_;
};

}  // namespace engine
