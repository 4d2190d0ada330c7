#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kv::fuzz {

// The targets run on the in-memory file layer (MemoryFileLayer): the store's code above its file
// calls is the same as on a disk. A target whose code reads real files itself (the folder JV-Link
// copies its source folder with the system's calls) calls this before its first file call.
void UseRealFiles();
// A scratch folder of this process, made once (and removed at exit when on the disk).
const std::filesystem::path& Scratch();
// An empty store under Scratch()/home (its Data/ folders made), for one input.
std::filesystem::path FreshStore();
// A store made once for the whole run (Scratch()/kept), for targets that only overwrite the same
// few files with each input.
const std::filesystem::path& KeptStore();
// Writes `bytes` as `file` (under Scratch()), replacing what was there; not synced.
void PutFile(const std::filesystem::path& file, std::string_view bytes);
// Every file under `folder` with its bytes, in path order, as one string (for comparisons).
std::string Snapshot(const std::filesystem::path& folder);

inline std::string_view AsBytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace kv::fuzz
