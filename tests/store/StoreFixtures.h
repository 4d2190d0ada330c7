#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/FileIo.h"
#include "store/LineFile.h"
#include "support/RecordBuilder.h"

namespace kv::test {

// Record fields the store reads, set by position; everything else stays blank.
struct RaceFields {
  std::string date = "20190720";  // yyyymmdd
  std::string course = "05";
  int meeting = 3;
  int day = 1;
  int race = 1;
  std::string created = "20190701";
  char kind = '7';
  char weekday = '1';
  std::string tag = "A";  // written at position 600, inside the part every race file keeps
};

inline std::string Race(const RaceFields& f) {
  RecordBuilder b("RA", 1272);
  b.Set(3, std::string(1, f.kind)).Set(4, f.created).Set(12, f.date).Set(20, f.course);
  b.SetNumber(22, f.meeting, 2).SetNumber(24, f.day, 2).SetNumber(26, f.race, 2);
  b.Set(28, std::string(1, f.weekday)).Set(600, f.tag);
  return b.bytes();
}

struct RunnerFields {
  std::string date = "20190720";
  std::string course = "05";
  int meeting = 3;
  int day = 1;
  int race = 1;
  int horse = 1;
  std::string registration = "2016104123";
  std::string created = "20190701";
  char kind = '7';
  std::string name = "";  // horse name (41-76)
  std::string tag = "A";  // written at position 80, inside the part every runner file keeps
};

inline std::string Runner(const RunnerFields& f) {
  RecordBuilder b("SE", 555);
  b.Set(3, std::string(1, f.kind)).Set(4, f.created).Set(12, f.date).Set(20, f.course);
  b.SetNumber(22, f.meeting, 2).SetNumber(24, f.day, 2).SetNumber(26, f.race, 2);
  b.SetNumber(29, f.horse, 2).Set(31, f.registration).Set(80, f.tag);
  if (!f.name.empty()) b.Set(41, f.name);
  return b.bytes();
}

inline std::string FileBytes(const std::filesystem::path& file) {
  return ReadFileBytes(file).value_or("<missing>");
}

// Every file under `root` with its bytes, by path relative to root.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (auto& item : std::filesystem::recursive_directory_iterator(root, error)) {
    if (item.is_regular_file(error)) {
      files[item.path().lexically_relative(root).string()] = FileBytes(item.path());
    }
  }
  return files;
}

}  // namespace kv::test
