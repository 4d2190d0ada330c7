#pragma once

#include <filesystem>
#include <string>

#include "base/ProgramContext.h"
#include "base/SettingsStore.h"

namespace kv {

// The data folders under DataDir, in the order they are created at start.
inline constexpr const char* kDataFolders[] = {
    "Data/S_DATA", "Data/R_DATA", "Data/U_DATA",     "Data/T_DATA",
    "Data/F_DATA", "Data/P_DATA", "Data/P_DATA/OLD",
};

// The exchange folders under UserDir, in the order they are created at start.
inline constexpr const char* kUserFolders[] = {"Old", "CSV", "Filter", "Param", "Ratio"};

// Sets the folder paths of `context` and creates UserDir with its sub-folders, then DataDir with
// the data folders. Throws KvError("Cannot create Directory") at the first folder that cannot be
// made; the paths are set before anything is created.
void CreateFolderTrees(ProgramContext& context, const std::filesystem::path& userDir,
                       const std::filesystem::path& dataDir);

// What showing the main window reads from the settings: the header dates (first 8 characters of
// FromTime and LastPos) and RatioSelection. Empty or missing Ratio1..Ratio3 are written as "0",
// "1", "2" first; a value that is not a number reads as 1, 2 and 3. When the key cannot be opened
// nothing changes: the header dates stay empty and RatioSelection keeps its value.
void ReadShowSettings(SettingsStore& settings, ProgramContext& context);

// Parses a whole decimal integer (optional sign); false for anything else, as the settings and
// exchange files expect of a "number".
bool ParseInteger(const std::string& text, int& value);

}  // namespace kv
