/*
 * Runs AnswerFrameState over a table of window states and checks, row by row, whether the window
 * is to be restored or left as it is.
 */
#include <gtest/gtest.h>

#include "base/WindowFrame.h"

namespace kv {
namespace {

struct FrameCase {
  const char* what;
  // Flags in the order modal, fixed size, minimised, maximised: {true, false, true, false} is a
  // minimised modal dialog of variable size. The rows fill them by position, so the order matters.
  FrameFacts facts;
  FrameAnswer answer;
};

TEST(WindowFrameTest, OnlyMinimisedModalDialogsAndMaximisedFixedWindowsAreRestored) {
  const FrameCase cases[] = {
      {"minimised modal dialog", {true, false, true, false}, FrameAnswer::Restore},
      {"minimised fixed modal dialog", {true, true, true, false}, FrameAnswer::Restore},
      {"maximised fixed-size dialog", {true, true, false, true}, FrameAnswer::Restore},
      {"maximised fixed-size window", {false, true, false, true}, FrameAnswer::Restore},
      {"maximised resizable modal dialog", {true, false, false, true}, FrameAnswer::Keep},
      {"minimised main window", {false, false, true, false}, FrameAnswer::Keep},
      {"minimised fixed-size window", {false, true, true, false}, FrameAnswer::Keep},
      {"maximised main window", {false, false, false, true}, FrameAnswer::Keep},
      {"back to normal", {true, true, false, false}, FrameAnswer::Keep},
  };
  for (const FrameCase& c : cases) EXPECT_EQ(AnswerFrameState(c.facts), c.answer) << c.what;
}

}  // namespace
}  // namespace kv
