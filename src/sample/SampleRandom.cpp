/*
 * Expands one 64-bit seed into four state words, from which Next() produces the stream. Below()
 * scales one output to a range, and Between(), Chance() and Spread() are built on it.
 */
#include "sample/SampleRandom.h"

namespace kv::sample {
namespace {

uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

uint64_t SplitMix64(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

SampleRandom::SampleRandom(uint64_t seed) {
  uint64_t state = seed;
  for (uint64_t& word : m_state) word = SplitMix64(state);
}

uint64_t SampleRandom::Next() {
  const uint64_t result = RotateLeft(m_state[1] * 5, 7) * 9;
  const uint64_t t = m_state[1] << 17;
  m_state[2] ^= m_state[0];
  m_state[3] ^= m_state[1];
  m_state[1] ^= m_state[2];
  m_state[0] ^= m_state[3];
  m_state[2] ^= t;
  m_state[3] = RotateLeft(m_state[3], 45);
  return result;
}

int SampleRandom::Below(int n) {
  // Consumes no number, so a draw with one possible result leaves the stream where it was.
  if (n <= 1) return 0;
  // The top 32 bits scaled to [0, n): a bias below n / 2^32, far under anything the sample shows.
  return static_cast<int>(((Next() >> 32) * static_cast<uint64_t>(n)) >> 32);
}

int SampleRandom::Between(int lo, int hi) { return hi <= lo ? lo : lo + Below(hi - lo + 1); }

bool SampleRandom::Chance(int perMille) { return Below(1000) < perMille; }

int SampleRandom::Spread(int width) {
  const int sum = Between(-width, width) + Between(-width, width) + Between(-width, width);
  return sum / 3;
}

// Takes one number from this stream, so the result depends on when the fork is made as well as on
// the tag.
SampleRandom SampleRandom::Fork(uint64_t tag) {
  uint64_t state = Next() ^ (tag * 0xD1B54A32D192ED03ULL);
  return SampleRandom(SplitMix64(state));
}

}  // namespace kv::sample
