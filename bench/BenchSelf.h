#pragma once

// The benchmark's own process: its peak resident size and the CPU time it has used.

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace bench {

inline long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The process's resident memory now from /proc/self/status, in KiB: anonymous (heap and
// stacks) and file-backed (mapped files); 0 where the system has no such file.
struct Resident {
  long anonKb = 0;
  long fileKb = 0;
};
inline Resident ResidentNow() {
  Resident resident;
  if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      std::sscanf(line, "RssAnon: %ld", &resident.anonKb);
      std::sscanf(line, "RssFile: %ld", &resident.fileKb);
    }
    std::fclose(status);
  }
  return resident;
}

// Samples ResidentNow every 10 ms on a thread of its own while it lives: the peaks of the
// anonymous and the file-backed memory of a run, which the kernel's peak resident size lumps
// together.
class ResidentPeaks {
 public:
  ResidentPeaks() : m_thread([this] { Sample(); }) {}
  ~ResidentPeaks() { Stop(); }
  Resident Stop() {
    if (m_thread.joinable()) {
      m_stop = true;
      m_thread.join();
    }
    return m_peak;
  }

 private:
  void Sample() {
    while (!m_stop) {
      const Resident now = ResidentNow();
      m_peak.anonKb = std::max(m_peak.anonKb, now.anonKb);
      m_peak.fileKb = std::max(m_peak.fileKb, now.fileKb);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::atomic<bool> m_stop{false};
  Resident m_peak;
  std::thread m_thread;
};

inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace bench
