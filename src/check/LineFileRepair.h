#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kv {

// Putting a line file's own lines back where its writer keeps them: slotted files (SR, SU, HR,
// DE) by their day, race and horse numbers, UL and UF in runner order, every line ending in
// CR LF. Nothing is added or dropped.

// The line a line of a slotted file (name prefix SR, SU, HR or DE) belongs at by its own numbers;
// npos when they are outside the layout. `at` is where it stands (a DE course keeps its 12 lines).
size_t OwnLineSlot(std::string_view prefix, std::string_view line, size_t at);

// The text UL and UF are kept sorted by: "RunnerKey=line".
std::string RunnerOrder(std::string_view line);

// Rewrites `file` (a line file of the store, named by its kind's prefix) with its lines in their
// slots or order and a CR LF after the last; atomically, holding the file's lock. Returns false,
// writing nothing, when two lines claim one slot. Throws KvError when it cannot be read or written.
bool RepairLineFile(const std::filesystem::path& file);

}  // namespace kv
