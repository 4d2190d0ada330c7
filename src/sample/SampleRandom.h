#pragma once

#include <cstdint>

namespace kv::sample {

// The sample's only source of chance: xoshiro256** seeded through splitmix64, with integer draws
// built on plain 64-bit arithmetic. No standard-library distribution is involved, so one seed gives
// the same numbers with every compiler and on every platform.
class SampleRandom {
 public:
  explicit SampleRandom(uint64_t seed);

  uint64_t Next();
  // Uniform in [0, n); n must be at least 1.
  int Below(int n);
  // Uniform in [lo, hi], both included.
  int Between(int lo, int hi);
  // True with a chance of `perMille` in a thousand.
  bool Chance(int perMille);
  // A bell-shaped value in [-width, width]: the mean of three uniform draws, mostly near 0.
  int Spread(int width);
  // An independent stream for one purpose, so that adding draws in one part of the generator
  // leaves the numbers of the others alone.
  SampleRandom Fork(uint64_t tag);

 private:
  uint64_t m_state[4];
};

// One splitmix64 step: the seed expander, also usable as a hash of a number.
uint64_t SplitMix64(uint64_t& state);

}  // namespace kv::sample
