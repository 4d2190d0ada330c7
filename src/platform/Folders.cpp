/*
 * Works out where the program's two folder trees lie, from environment variables, the user-dirs
 * file and fixed defaults. Each path is computed anew on every call, and nothing here creates the
 * folders.
 */
#include "platform/Folders.h"

#include <cstdlib>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace kv {
namespace {

// An unset variable and an empty one both give "", so callers fall back to their default in either
// case.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Without HOME the paths become relative to the current folder.
std::filesystem::path HomeDir() {
  std::string home = Env("HOME");
  return home.empty() ? std::filesystem::path(".") : std::filesystem::path(home);
}

// Reads XDG_DOCUMENTS_DIR from the user-dirs file ($XDG_CONFIG_HOME/user-dirs.dirs), where lines
// look like XDG_DOCUMENTS_DIR="$HOME/Documents".
std::filesystem::path UserDirsDocuments() {
  std::string config = Env("XDG_CONFIG_HOME");
  std::filesystem::path file =
      (config.empty() ? HomeDir() / ".config" : std::filesystem::path(config)) / "user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=\"";
  while (std::getline(in, line)) {
    // rfind with position 0 tests only the start of the line, so commented-out entries do not
    // match.
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.empty() || value.back() != '"') continue;
    value.pop_back();
    // With HOME=/home/u, "$HOME/Documents" loses its first 5 characters and becomes
    // "/home/u/Documents". Any other value must be absolute, or the search goes on.
    if (value.rfind("$HOME", 0) == 0) return HomeDir().string() + value.substr(5);
    if (!value.empty() && value.front() == '/') return value;
  }
  return {};
}

}  // namespace

std::string ProgramFolderName() {
#ifdef _WIN32
  wchar_t buffer[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  return std::filesystem::path(std::wstring(buffer, length)).parent_path().filename().string();
#else
  return "Kelvane";
#endif
}

std::filesystem::path UserDirPath() {
  std::string documents = Env("XDG_DOCUMENTS_DIR");
  std::filesystem::path base =
      documents.empty() ? UserDirsDocuments() : std::filesystem::path(documents);
  // Reached when neither the variable nor the user-dirs file named a folder.
  if (base.empty()) base = HomeDir() / "Documents";
  return base / ProgramFolderName();
}

std::filesystem::path DataDirPath() {
#ifdef _WIN32
  std::string base = Env("ALLUSERSPROFILE");
  return std::filesystem::path(base) / ProgramFolderName();
#else
  std::string data = Env("XDG_DATA_HOME");
  std::filesystem::path base =
      data.empty() ? HomeDir() / ".local" / "share" : std::filesystem::path(data);
  return base / ProgramFolderName();
#endif
}

}  // namespace kv
