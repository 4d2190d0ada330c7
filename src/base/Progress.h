#pragma once

#include <string_view>

namespace kv {

// How a long core operation reports progress and lets the caller stay responsive. The desktop
// maps it to the status-bar progress bar and the message loop, the CLI to a terminal bar, tests
// to a recorder. Core code never talks to a window directly.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual void SetMax(int max) = 0;
  virtual void Step() = 0;
  // Lets pending window messages run once (repaint, a click on Cancel).
  virtual void Yield() = 0;
  virtual void SetStatusText(std::string_view utf8_text) = 0;
};

// For callers that want no progress at all.
class NoProgress final : public Progress {
 public:
  void SetMax(int) override {}
  void Step() override {}
  void Yield() override {}
  void SetStatusText(std::string_view) override {}
};

}  // namespace kv
