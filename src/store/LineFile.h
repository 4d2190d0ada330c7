#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Plain line files of the store: Shift-JIS bytes, every line (the last one included) ending in
// CR LF. Lines are kept as bytes; nothing is converted.

// Splits bytes into lines. CR LF, a lone LF and a lone CR each end a line; a last line without an
// ending still counts; an empty file has no lines.
std::vector<std::string> SplitLines(std::string_view bytes);
// The same lines as views into `bytes` (valid while `bytes` is).
std::vector<std::string_view> SplitLineViews(std::string_view bytes);
// Every line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

// The lines of a store file (full name, extension included); empty when the file is missing, and
// also when it cannot be read: readers show what they can. Readers take no lock, as the store's
// readers never do. Whatever rewrites a file loads it with LoadForRewrite instead.
std::vector<std::string> ReadStoreLines(const std::filesystem::path& file);

// The line at 0-based `index` of a store file; "" when the file is missing or shorter.
std::string ReadStoreLine(const std::filesystem::path& file, size_t index);

// Loads a file that is about to be rewritten: waits (10 ms steps, bounded) while another process
// holds it, then reads it. `existed` tells whether it was there. Throws KvError naming the file
// when the wait runs out or when the file is there but cannot be read (see ReadFileBytes).
std::vector<std::string> LoadForRewrite(const std::filesystem::path& file, bool& existed);
// The same, giving the file's bytes unsplit ("" for a missing file), waiting at most `lockWait`.
std::string LoadBytesForRewrite(const std::filesystem::path& file, bool& existed,
                                std::chrono::milliseconds lockWait = std::chrono::seconds(30));
// Writes `bytes` over `file` atomically (temporary file + rename), after the same bounded wait and
// holding the file's lock while it writes. Throws KvError("Cannot create" + path) on failure.
void SaveRewrite(const std::filesystem::path& file, std::string_view bytes);

}  // namespace kv
