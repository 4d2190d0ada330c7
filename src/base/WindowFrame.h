#pragma once

namespace kv {

// What the program knows of a top-level window whose frame state the window manager changed.
struct FrameFacts {
  bool modalDialog = false;  // a dialog the program waits on
  bool fixedSize = false;    // laid out to the pixel: its minimum size equals its maximum
  bool minimized = false;
  bool maximized = false;  // maximised or full screen
};

enum class FrameAnswer { Keep, Restore };

// Some window managers (openbox) offer minimise and maximise on every frame, whatever the window
// asks for. A minimised modal dialog takes its whole program out of sight with no task bar entry to
// bring it back, and a maximised fixed-size window floats in empty bands: both are put back to
// normal at once. Every other change is the user's and is kept.
FrameAnswer AnswerFrameState(const FrameFacts& facts);

}  // namespace kv
