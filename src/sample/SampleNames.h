#pragma once

#include <string>
#include <unordered_set>

#include "sample/SampleRandom.h"

namespace kv::sample {

// Names for the sample's horses, jockeys and trainers, in Shift-JIS, never repeated within one run.
class NameMaker {
 public:
  explicit NameMaker(SampleRandom random);

  // A horse name of two to nine katakana, unique among every horse named so far.
  std::string HorseName();
  // A person: full name (surname, full-width blank, given name) and a short name of at most four
  // characters as race cards print it; both unique among the people named so far.
  struct Person {
    std::string fullName;
    std::string shortName;
  };
  Person PersonName();

 private:
  std::string WordName();
  std::string SyllableName();

  SampleRandom m_random;
  std::unordered_set<std::string> m_horseNames;
  std::unordered_set<std::string> m_fullNames;
  std::unordered_set<std::string> m_shortNames;
};

// Number of characters of Shift-JIS text made of full-width characters only.
int WideLength(const std::string& sjis);

}  // namespace kv::sample
