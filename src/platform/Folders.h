#pragma once

#include <filesystem>

namespace kv {

// The name both folder trees carry. On Windows it is the name of the folder that holds the program
// file; on Linux, where programs share bin folders, it is "Kelvane".
std::string ProgramFolderName();

// The per-user exchange tree: the user's documents folder + program folder name.
// Linux: $XDG_DOCUMENTS_DIR, else the XDG user-dirs entry, else ~/Documents.
std::filesystem::path UserDirPath();

// The data tree that holds the store: the shared application-data folder + program folder name.
// Linux: $XDG_DATA_HOME (default ~/.local/share) + "/Kelvane".
std::filesystem::path DataDirPath();

}  // namespace kv
