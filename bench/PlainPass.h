#pragma once

// The yardstick of the whole-store benchmarks: a plain pass over the store's results, as a small
// C program would make it. Every race and runner file of S_DATA is read once (read(2), no
// mapping), every race line gives its distance, every runner line is cut into its horse, time and
// finish, and one figure is formed per runner from its horse's last five runs (their mean speed).
// Whatever a whole-store job does on top of reading the results is measured against this, in the
// same run, on the same machine state.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bench {

struct PlainPass {
  double seconds = 0;
  size_t runners = 0;
  size_t bytes = 0;
  int64_t checksum = 0;  // keeps the work from being optimised away
};

inline int Digits(std::string_view line, size_t pos, size_t length) {
  if (pos + length - 1 > line.size()) return 0;
  int value = 0;
  for (size_t i = pos - 1; i < pos - 1 + length; ++i) {
    if (line[i] < '0' || line[i] > '9') return 0;
    value = value * 10 + (line[i] - '0');
  }
  return value;
}

// `home`: the folder holding Data/.
// The whole file into `buffer`; false when it cannot be read.
inline bool ReadWhole(const std::filesystem::path& file, std::string& buffer) {
  const int fd = open(file.c_str(), O_RDONLY);
  if (fd < 0) return false;
  buffer.resize(static_cast<size_t>(lseek(fd, 0, SEEK_END)));
  const ssize_t got = pread(fd, buffer.data(), buffer.size(), 0);
  close(fd);
  if (got < 0) return false;
  buffer.resize(static_cast<size_t>(got));
  return true;
}

// Calls `line` for every line of `bytes` (CR LF or LF), with its 0-based index.
template <typename Line>
void ForEachLine(std::string_view bytes, Line line) {
  size_t start = 0;
  size_t index = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view text = bytes.substr(start, end - start);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    line(text, index++);
    start = end + 1;
  }
}

// `home`: the folder holding Data/.
inline PlainPass RunPlainPass(const std::filesystem::path& home) {
  namespace fs = std::filesystem;
  const auto begin = std::chrono::steady_clock::now();
  std::vector<fs::path> files;
  for (const auto& year : fs::directory_iterator(home / "Data" / "S_DATA")) {
    for (const auto& file : fs::directory_iterator(year.path())) {
      if (file.path().filename().string().rfind("SU", 0) == 0) files.push_back(file.path());
    }
  }
  std::sort(files.begin(), files.end());
  struct Recent {
    std::array<int, 5> speeds{};
    int count = 0;
    int next = 0;
  };
  std::unordered_map<uint64_t, Recent> horses;
  PlainPass pass;
  std::string runners;
  std::string races;
  std::vector<int> distances;  // by race slot of the meeting
  for (const fs::path& file : files) {
    std::string raceFile = file.filename().string();
    raceFile[1] = 'R';
    distances.clear();
    if (ReadWhole(file.parent_path() / raceFile, races)) {
      pass.bytes += races.size();
      ForEachLine(races, [&](std::string_view line, size_t) {
        distances.push_back(line.size() > 700 ? Digits(line, 698, 4) : 0);
      });
    }
    if (!ReadWhole(file, runners)) continue;
    pass.bytes += runners.size();
    ForEachLine(runners, [&](std::string_view line, size_t slot) {
      if (line.size() < 400 || line[0] != 'S' || line[1] != 'E') return;
      ++pass.runners;
      uint64_t horse = 0;
      for (size_t i = 30; i < 40; ++i) horse = horse * 10 + static_cast<uint64_t>(line[i] - '0');
      const int time = Digits(line, 339, 1) * 600 + Digits(line, 340, 3);
      const size_t race = slot / 18;
      const int distance = race < distances.size() ? distances[race] : 0;
      const int speed = time > 0 ? distance * 600 / time : 0;
      Recent& recent = horses[horse];
      int sum = 0;
      for (int i = 0; i < recent.count; ++i) sum += recent.speeds[static_cast<size_t>(i)];
      pass.checksum += recent.count > 0 ? sum / recent.count : 0;
      pass.checksum += Digits(line, 335, 2);
      recent.speeds[static_cast<size_t>(recent.next)] = speed;
      recent.next = (recent.next + 1) % 5;
      recent.count = std::min(recent.count + 1, 5);
    });
  }
  pass.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  return pass;
}

inline void PrintPlainPass(const PlainPass& pass) {
  std::printf("plain pass: %zu runners, %.0f MiB of results in %.2f s (checksum %lld)\n",
              pass.runners, static_cast<double>(pass.bytes) / 1048576.0, pass.seconds,
              static_cast<long long>(pass.checksum));
}

}  // namespace bench
