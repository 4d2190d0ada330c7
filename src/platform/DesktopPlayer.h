#pragma once

#include <filesystem>

namespace kv {

// Opens `file` with the desktop's default application for its type (a race replay opens in the
// user's video player) by starting "xdg-open" with the path as its one argument; no shell sees
// the path. Returns at once: true when the opener was started, false when it could not be. The
// opener's exit is collected in the background.
bool OpenWithDesktopPlayer(const std::filesystem::path& file);

}  // namespace kv
