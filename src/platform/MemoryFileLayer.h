#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/FileLayer.h"

namespace kv {

// A file system held in memory that knows, per file and per folder, what was written and what was
// synced, for the tests and fuzz targets (UseFileLayer). A "power cut" drops what a real disk may
// lose: every file's bytes go back to what its last Sync left, every folder's names (files made,
// renamed, removed) to what its last SyncFolder left; a file never synced is empty. With a seed
// the cut keeps a random mix of the unsynced changes instead, since disks reorder them.
//
// Write points are the calls that change a file or what is on disk: writes, truncations, renames,
// removals, files and folders made, syncs. CutPowerAt(n) cuts the power just before the n-th one
// (counted from 0 since the layer was made or the last RestorePower); that call and every later
// change fail with EIO, as a machine that has stopped writes nothing more, until RestorePower.
//
// Paths are taken as absolute (relative ones from "/"); there are no links. Thread-safe.
class MemoryFileLayer final : public FileLayer {
 public:
  MemoryFileLayer();
  ~MemoryFileLayer() override;
  MemoryFileLayer(const MemoryFileLayer&) = delete;
  MemoryFileLayer& operator=(const MemoryFileLayer&) = delete;

  std::unique_ptr<LayerFile> Open(const std::filesystem::path& file, OpenMode mode,
                                  int& error) override;
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int Remove(const std::filesystem::path& path) override;
  int MakeFolder(const std::filesystem::path& folder) override;
  int SyncFolder(const std::filesystem::path& folder) override;
  PathInfo Info(const std::filesystem::path& path) override;
  std::vector<std::string> List(const std::filesystem::path& folder, int& error) override;
  std::optional<MappedFile> Map(const std::filesystem::path& file) override;
  // One thread does what several would: nothing waits for a disk here.
  bool Parallel() const override { return false; }

  // Makes the whole state of `other` this one's (the power on, the counts reset).
  void CopyFrom(const MemoryFileLayer& other);
  // Copies the files and folders under `source` on the real disk to `target` here, synced.
  void CopyIn(const std::filesystem::path& source, const std::filesystem::path& target);
  // Every file under `folder` with its bytes, by path relative to it.
  std::map<std::string, std::string> FilesBelow(const std::filesystem::path& folder);

  // Writes past this many bytes held in all files fail with ENOSPC; nullopt: no limit.
  void SetQuota(std::optional<uint64_t> bytes);
  // Every write, sync and close of `file` fails with `error` (0: no longer).
  void FailWrites(const std::filesystem::path& file, int error);

  // Write points met so far.
  long WritePoints() const { return m_points.load(); }
  // See the class comment; `seed` asks for a random mix of the unsynced changes.
  void CutPowerAt(long point, std::optional<uint32_t> seed = std::nullopt);
  // Cuts the power now.
  void CutPower(std::optional<uint32_t> seed = std::nullopt);
  bool PowerIsCut() const { return m_cut.load(); }
  // The machine starts again on what survived: every call works, the write points count from 0.
  void RestorePower();

  struct Node;

 private:
  friend class MemoryFile;
  // A write point: false (the power is cut, now or before) when the change must not happen.
  bool Point();
  void CutLocked(std::optional<uint32_t> seed);
  std::shared_ptr<Node> Find(const std::filesystem::path& path) const;
  // The folder that holds `path` and the last name, or null.
  std::shared_ptr<Node> ParentOf(const std::filesystem::path& path, std::string& name) const;
  int FailureFor(const std::string& file) const;
  // ENOSPC when `file` may not grow to `newSize` under the quota.
  int Grow(const Node& file, size_t newSize) const;

  mutable std::mutex m_mutex;
  std::shared_ptr<Node> m_root;
  std::atomic<long> m_points{0};
  std::atomic<long> m_cutAt{-1};
  std::optional<uint32_t> m_cutSeed;
  std::atomic<bool> m_cut{false};
  std::optional<uint64_t> m_quota;
  uint64_t m_nextInode = 1;
  int64_t m_clock = 0;
  std::map<std::string, int> m_failures;
};

}  // namespace kv
