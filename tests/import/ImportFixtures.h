#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/ProgramContext.h"
#include "base/Progress.h"
#include "base/Startup.h"
#include "platform/FileIo.h"
#include "support/RecordBuilder.h"
#include "support/TempDir.h"

namespace kv::importtest {

namespace fs = std::filesystem;

inline std::string Digits(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

// The fields of a race the routing reads; the rest of the record stays blank.
struct RaceAt {
  std::string date = "20190720";
  int course = 5;
  int meeting = 3;
  int day = 1;
  int race = 1;
  char kind = '7';
  std::string created = "20190721";
  std::string tag = "A";  // at position 600, a byte every race file keeps
};

inline std::string RaRecord(const RaceAt& r) {
  RecordBuilder b("RA", 1272);
  b.Set(3, std::string(1, r.kind)).Set(4, r.created).Set(12, r.date).Set(20, Digits(r.course, 2));
  b.SetNumber(22, r.meeting, 2).SetNumber(24, r.day, 2).SetNumber(26, r.race, 2);
  b.Set(28, "1").Set(600, r.tag);
  return b.bytes();
}

inline std::string SeRecord(const RaceAt& r, int horse, const std::string& registration) {
  RecordBuilder b("SE", 555);
  b.Set(3, std::string(1, r.kind)).Set(4, r.created).Set(12, r.date).Set(20, Digits(r.course, 2));
  b.SetNumber(22, r.meeting, 2).SetNumber(24, r.day, 2).SetNumber(26, r.race, 2);
  b.SetNumber(29, horse, 2).Set(31, registration).Set(80, r.tag);
  return b.bytes();
}

// A record-time record: course, distance, track code and time as JV-Data writes them.
inline std::string RcRecord(int course, int distance, int track, const std::string& time,
                            char kind = '1') {
  return RecordBuilder("RC", 501)
      .Set(3, std::string(1, kind))
      .Set(21, Digits(course, 2))
      .Set(96, Digits(distance, 4))
      .Set(100, Digits(track, 2))
      .Set(103, time)
      .bytes();
}

// A jockey record with its six career flat-race counts (record positions 3164-3199).
inline std::string KsRecord(const std::string& code, char kind, const std::vector<int>& counts) {
  RecordBuilder b("KS", 4173);
  b.Set(3, std::string(1, kind)).Set(12, code);
  for (size_t i = 0; i < counts.size(); ++i) b.SetNumber(3164 + 6 * i, counts[i], 6);
  return b.bytes();
}

inline std::string OddsRecord(const RaceAt& r, const std::string& time) {
  RecordBuilder b("O1", 962);
  b.Set(3, "1").Set(4, r.created).Set(12, r.date).Set(20, Digits(r.course, 2));
  b.SetNumber(22, r.meeting, 2).SetNumber(24, r.day, 2).SetNumber(26, r.race, 2);
  b.Set(28, time).Set(46, "0012");
  return b.bytes();
}

inline std::string Join(const std::vector<std::string>& records) {
  std::string content;
  for (const auto& record : records) content += record;
  return content;
}

inline std::string Bytes(const fs::path& file) { return ReadFileBytes(file).value_or("<missing>"); }

// Every file under `root` with its bytes, by path relative to root.
inline std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (auto& item : fs::recursive_directory_iterator(root, error)) {
    if (item.is_regular_file(error)) {
      files[item.path().lexically_relative(root).generic_string()] = Bytes(item.path());
    }
  }
  return files;
}

// Counts what a core operation reports; Yield runs `onYield` when set.
class RecordingProgress final : public Progress {
 public:
  void SetMax(int max) override { maxima.push_back(max); }
  void Step() override { ++steps; }
  void Yield() override {
    ++yields;
    if (onYield) onYield(yields);
  }
  void SetStatusText(std::string_view text) override { statusTexts.emplace_back(text); }

  std::vector<int> maxima;
  int steps = 0;
  int yields = 0;
  std::vector<std::string> statusTexts;
  std::function<void(int)> onYield;
};

// A data folder with the store folders the main window creates at start.
class StoreTest : public ::testing::Test {
 protected:
  StoreTest() {
    context.DataDir = temp.path() / "data";
    for (const char* folder : kDataFolders) fs::create_directories(context.DataDir / folder);
  }
  fs::path Store(const std::string& relative) const { return context.StorePath() / relative; }

  TempDir temp;
  ProgramContext context;
  RecordingProgress progress;
};

}  // namespace kv::importtest
