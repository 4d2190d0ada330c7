/*
 * Picks the answer from the four facts alone and touches no window, so the caller does the
 * restoring.
 */
#include "base/WindowFrame.h"

namespace kv {

FrameAnswer AnswerFrameState(const FrameFacts& facts) {
  if (facts.minimized && facts.modalDialog) return FrameAnswer::Restore;
  if (facts.maximized && facts.fixedSize) return FrameAnswer::Restore;
  return FrameAnswer::Keep;
}

}  // namespace kv
