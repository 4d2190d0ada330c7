#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "base/Progress.h"

namespace kv {

// A Progress that lets the message loop run at most once per interval: a loop that yields between
// thousands of small steps (the import, after every delivered file) would otherwise spend most of
// its time repainting windows. A click still reaches the loop within the interval; everything but
// Yield goes straight through.
class ThrottledProgress final : public Progress {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  ThrottledProgress(Progress& inner, std::chrono::milliseconds interval,
                    Clock clock = std::chrono::steady_clock::now)
      : m_inner(inner), m_interval(interval), m_clock(std::move(clock)) {}

  void SetMax(int max) override { m_inner.SetMax(max); }
  void Step() override { m_inner.Step(); }
  void Yield() override {
    const auto now = m_clock();
    if (m_yielded && now - m_last < m_interval) return;
    m_yielded = true;
    m_last = now;
    m_inner.Yield();
  }
  void SetStatusText(std::string_view utf8_text) override { m_inner.SetStatusText(utf8_text); }

 private:
  Progress& m_inner;
  std::chrono::milliseconds m_interval;
  Clock m_clock;
  bool m_yielded = false;
  std::chrono::steady_clock::time_point m_last;
};

}  // namespace kv
