#include "platform/DesktopPlayer.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <thread>

extern char** environ;

namespace kv {

bool OpenWithDesktopPlayer(const std::filesystem::path& file) {
  // An absolute path cannot be mistaken for an option of the opener.
  std::error_code ec;
  std::string path = std::filesystem::absolute(file, ec).string();
  if (ec) return false;
  std::string program = "xdg-open";
  char* argv[] = {program.data(), path.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // Reaps the opener, which may live as long as the player does, without holding up the caller.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace kv
