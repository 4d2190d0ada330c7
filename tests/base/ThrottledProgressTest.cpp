#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ThrottledProgress.h"

namespace kv {
namespace {

using namespace std::chrono_literals;

class CountingProgress final : public Progress {
 public:
  void SetMax(int max) override { maxima.push_back(max); }
  void Step() override { ++steps; }
  void Yield() override { ++yields; }
  void SetStatusText(std::string_view text) override { texts.emplace_back(text); }
  std::vector<int> maxima;
  int steps = 0;
  int yields = 0;
  std::vector<std::string> texts;
};

// The message loop runs on the first Yield and then once per interval however often the loop
// asks; steps, maxima and texts all go through.
TEST(ThrottledProgress, YieldsOncePerIntervalAndPassesTheRestOn) {
  CountingProgress inner;
  std::chrono::steady_clock::time_point now{};
  ThrottledProgress progress(inner, 16ms, [&] { return now; });
  const struct {
    std::chrono::milliseconds after;
    int yieldsThen;
  } script[] = {{0ms, 1}, {5ms, 1}, {10ms, 1}, {1ms, 2}, {15ms, 2}, {40ms, 3}, {0ms, 3}};
  for (const auto& step : script) {
    now += step.after;
    progress.Yield();
    EXPECT_EQ(inner.yields, step.yieldsThen) << now.time_since_epoch() / 1ms << " ms";
  }
  progress.SetMax(7);
  progress.Step();
  progress.Step();
  progress.SetStatusText("読み込み中");
  EXPECT_EQ(inner.maxima, std::vector<int>{7});
  EXPECT_EQ(inner.steps, 2);
  EXPECT_EQ(inner.texts, std::vector<std::string>{"読み込み中"});
}

}  // namespace
}  // namespace kv
