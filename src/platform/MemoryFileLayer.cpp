/*
 * Keeps a file system as a tree of nodes in memory and can cut its power at a chosen change. Nodes
 * hold a current and a durable state: writes and name changes touch the current one, while Sync
 * and SyncFolder copy it to the durable one. Changes made through the file interface pass Point,
 * which counts them and sets off the planned cut; from then on they fail with EIO until
 * RestorePower. A cut throws the tree back to its durable state, or to a seeded mix of both. One
 * mutex of the layer guards the tree and the open files alike.
 */
#include "platform/MemoryFileLayer.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>

namespace kv {

// One file or folder of the tree. Names and open files share it through shared_ptr, so a file
// whose name was removed or replaced lives on while something still holds it.
struct MemoryFileLayer::Node {
  bool folder = false;
  uint64_t inode = 0;
  // A tick of the layer's change counter, not a time of day: two writes in a row give different
  // versions even when the size stays the same. Folders keep 0.
  int64_t modified = 0;
  // A file: its bytes now and as its last Sync left them; the open file holding its lock.
  std::string live;
  std::string synced;
  // Only compared with the address of an open file, never followed.
  const void* locker = nullptr;
  // A folder: its names now and as its last SyncFolder left them.
  std::map<std::string, std::shared_ptr<Node>> names;
  std::map<std::string, std::shared_ptr<Node>> durableNames;
};

namespace {

using Node = MemoryFileLayer::Node;

// Relative paths start at the root, as the layer has no current folder. The cleaning works on the
// text alone: "a/../b" becomes "/b" whether or not "a" exists.
std::filesystem::path Normal(const std::filesystem::path& path) {
  return (path.is_absolute() ? path : std::filesystem::path("/") / path).lexically_normal();
}

std::vector<std::string> Parts(const std::filesystem::path& path) {
  std::vector<std::string> parts;
  for (const auto& part : Normal(path).relative_path()) {
    const std::string text = part.string();
    // A path ending in a slash yields an empty last part, which would otherwise be looked up as a
    // name.
    if (!text.empty() && text != ".") parts.push_back(text);
  }
  return parts;
}

// The text under which FailWrites and the open files meet: "store/x" and "/store/./x" both give
// "/store/x".
std::string Key(const std::filesystem::path& path) { return Normal(path).string(); }

bool Writes(OpenMode mode) { return mode != OpenMode::Read; }

}  // namespace

// An open file. It holds the node and not the name, so reads and writes go on after a rename or
// removal; Close drops the node, and a null m_node is what marks the file as closed. It refers to
// the layer, which must outlive it.
class MemoryFile final : public LayerFile {
 public:
  MemoryFile(MemoryFileLayer& layer, std::shared_ptr<Node> node, std::string key, OpenMode mode)
      : m_layer(layer), m_node(std::move(node)), m_key(std::move(key)), m_mode(mode) {}
  // After an explicit Close this second one only gets EBADF, which is dropped; otherwise it frees
  // the lock and the node.
  ~MemoryFile() override { Close(); }

  int64_t ReadAt(uint64_t offset, char* into, size_t size) override {
    std::lock_guard lock(m_layer.m_mutex);
    if (!m_node) return -EBADF;
    if (m_mode == OpenMode::CreateNew || m_mode == OpenMode::Append) return -EBADF;
    const std::string& bytes = m_node->live;
    if (offset >= bytes.size()) return 0;
    // The check above keeps the subtraction from wrapping. In a file of 10 bytes, asking for 5 at
    // offset 8 reads 2.
    const size_t count = std::min<size_t>(size, bytes.size() - offset);
    std::copy_n(bytes.data() + offset, count, into);
    return static_cast<int64_t>(count);
  }

  int WriteAt(uint64_t offset, std::string_view bytes) override {
    std::lock_guard lock(m_layer.m_mutex);
    if (const int refused = Refused()) return refused;
    const size_t end = static_cast<size_t>(offset) + bytes.size();
    // Asked before the bytes change, so ENOSPC leaves the file as it was. The max makes an
    // overwrite inside the file count as no growth.
    if (const int full = m_layer.Grow(*m_node, std::max(end, m_node->live.size()))) return full;
    // A write past the end fills the gap with zeros: 2 bytes at offset 5 of a 3-byte file make it
    // 7 long, with bytes 3 and 4 zero.
    if (m_node->live.size() < end) m_node->live.resize(end, '\0');
    std::copy(bytes.begin(), bytes.end(), m_node->live.begin() + static_cast<ptrdiff_t>(offset));
    m_node->modified = ++m_layer.m_clock;
    return 0;
  }

  int Append(const std::vector<std::string_view>& pieces) override {
    std::lock_guard lock(m_layer.m_mutex);
    if (const int refused = Refused()) return refused;
    size_t size = m_node->live.size();
    for (std::string_view piece : pieces) size += piece.size();
    // The total of the pieces is checked once, so a full disk refuses the whole append and not
    // just its last pieces.
    if (const int full = m_layer.Grow(*m_node, size)) return full;
    m_node->live.reserve(size);
    for (std::string_view piece : pieces) m_node->live.append(piece);
    m_node->modified = ++m_layer.m_clock;
    return 0;
  }

  int Truncate(uint64_t size) override {
    std::lock_guard lock(m_layer.m_mutex);
    if (const int refused = Refused()) return refused;
    // Lengthening counts against the quota like a write; Grow lets shortening through.
    if (const int full = m_layer.Grow(*m_node, static_cast<size_t>(size))) return full;
    m_node->live.resize(static_cast<size_t>(size), '\0');
    m_node->modified = ++m_layer.m_clock;
    return 0;
  }

  int Sync() override {
    std::lock_guard lock(m_layer.m_mutex);
    if (!m_node) return EBADF;
    if (const int failure = m_layer.FailureFor(m_key)) return failure;
    if (!m_layer.Point()) return EIO;
    // Makes the contents durable but not the name: a new file whose folder had no SyncFolder is
    // still gone after a cut without a seed.
    m_node->synced = m_node->live;
    return 0;
  }

  PathInfo Info() override {
    std::lock_guard lock(m_layer.m_mutex);
    if (!m_node) return PathInfo{PathKind::Missing, 0, {}, EBADF};
    return PathInfo{PathKind::File, m_node->live.size(),
                    FileVersion{0, m_node->inode, m_node->live.size(), m_node->modified}, 0};
  }

  bool TryLock() override {
    std::lock_guard lock(m_layer.m_mutex);
    if (!m_node) return false;
    // The same open file may ask again and gets true; another one on the same node is refused
    // until Close or a power cut clears the locker.
    if (m_node->locker != nullptr && m_node->locker != this) return false;
    m_node->locker = this;
    return true;
  }

  int Close() override {
    std::lock_guard lock(m_layer.m_mutex);
    if (!m_node) return EBADF;
    if (m_node->locker == this) m_node->locker = nullptr;
    // A failure asked for is reported here too, yet the file is closed all the same. Closing is no
    // change, so it uses up no point and works after a cut.
    const int failure = Writes(m_mode) ? m_layer.FailureFor(m_key) : 0;
    m_node.reset();
    return failure;
  }

 private:
  // Why a change of the file must not happen (0 when it may): closed, opened to read, a failure
  // asked for, the power cut.
  int Refused() {
    if (!m_node || !Writes(m_mode)) return EBADF;
    // Looked at before Point, so a failure asked for does not move the count. The quota comes
    // after it, so a write refused with ENOSPC does.
    if (const int failure = m_layer.FailureFor(m_key)) return failure;
    return m_layer.Point() ? 0 : EIO;
  }

  MemoryFileLayer& m_layer;
  std::shared_ptr<Node> m_node;
  // The path given at opening. A later rename does not alter it, so failures asked for go by the
  // old name.
  std::string m_key;
  OpenMode m_mode;
};

MemoryFileLayer::MemoryFileLayer() : m_root(std::make_shared<Node>()) {
  m_root->folder = true;
  m_root->inode = m_nextInode++;
}

MemoryFileLayer::~MemoryFileLayer() = default;

// Called with the mutex held, right before a change takes effect; false means the change must not
// happen and the caller answers EIO.
bool MemoryFileLayer::Point() {
  if (m_cut.load()) return false;
  // Takes the count before this change: with the cut at 2, changes 0 and 1 happen, and the third
  // sets off the cut and is itself lost.
  const long point = m_points++;
  if (point == m_cutAt.load()) {
    CutLocked(m_cutSeed);
    return false;
  }
  return true;
}

// Needs the mutex held. Without a seed, nothing unsynced survives. With one, a random bit per name
// and per file decides whether the current or the durable state stays; sets and maps are walked in
// sorted order, so the same tree and seed give the same result.
void MemoryFileLayer::CutLocked(std::optional<uint32_t> seed) {
  std::mt19937 random(seed.value_or(0));
  auto keepsLive = [&] { return seed.has_value() && (random() & 1) != 0; };
  std::set<const Node*> seen;
  std::function<void(Node&)> cut = [&](Node& folder) {
    // A node can be reached under two names, so it is handled once and a file draws only one bit.
    if (!seen.insert(&folder).second) return;
    std::map<std::string, std::shared_ptr<Node>> survived = folder.durableNames;
    if (seed) {
      std::set<std::string> all;
      for (const auto& [name, node] : folder.names) all.insert(name);
      for (const auto& [name, node] : folder.durableNames) all.insert(name);
      for (const std::string& name : all) {
        // Names draw separately, so an unsynced rename of a to b may leave both names, or neither:
        // a loses its old entry when its current state (gone) is kept, and b is missing when its
        // durable state is.
        if (!keepsLive()) continue;
        auto now = folder.names.find(name);
        if (now == folder.names.end()) {
          survived.erase(name);
        } else {
          survived[name] = now->second;
        }
      }
    }
    folder.names = survived;
    // What survived is now the durable state as well, for folders here and for files below.
    folder.durableNames = survived;
    for (auto& [name, node] : folder.names) {
      if (node->folder) {
        cut(*node);
      } else if (seen.insert(node.get()).second) {
        if (!keepsLive()) node->live = node->synced;
        node->synced = node->live;
        // Locks do not outlast the power.
        node->locker = nullptr;
      }
    }
  };
  cut(*m_root);
  m_cut.store(true);
}

// The point is counted from the last reset of m_points, not from this call. RestorePower and
// CopyFrom clear the plan, so set it after them.
void MemoryFileLayer::CutPowerAt(long point, std::optional<uint32_t> seed) {
  std::lock_guard lock(m_mutex);
  m_cutSeed = seed;
  m_cutAt.store(point);
}

void MemoryFileLayer::CutPower(std::optional<uint32_t> seed) {
  std::lock_guard lock(m_mutex);
  if (!m_cut.load()) CutLocked(seed);
}

// Changes are allowed again on the tree as the cut left it. Counting restarts at 0, and -1 matches
// no count.
void MemoryFileLayer::RestorePower() {
  std::lock_guard lock(m_mutex);
  m_cut.store(false);
  m_cutAt.store(-1);
  m_points.store(0);
}

// Needs the mutex held. A path without parts gives the root; null means that a part is missing or
// that a file stands where a folder is needed.
std::shared_ptr<Node> MemoryFileLayer::Find(const std::filesystem::path& path) const {
  std::shared_ptr<Node> node = m_root;
  for (const std::string& part : Parts(path)) {
    if (!node->folder) return nullptr;
    auto found = node->names.find(part);
    if (found == node->names.end()) return nullptr;
    node = found->second;
  }
  return node;
}

// The folder that holds the last part of the path, which goes into `name`; that entry itself need
// not exist. The root has no parent and gives null.
std::shared_ptr<Node> MemoryFileLayer::ParentOf(const std::filesystem::path& path,
                                                std::string& name) const {
  std::vector<std::string> parts = Parts(path);
  if (parts.empty()) return nullptr;
  name = parts.back();
  parts.pop_back();
  std::shared_ptr<Node> node = m_root;
  for (const std::string& part : parts) {
    auto found = node->names.find(part);
    if (found == node->names.end() || !found->second->folder) return nullptr;
    node = found->second;
  }
  return node;
}

int MemoryFileLayer::FailureFor(const std::string& file) const {
  auto found = m_failures.find(file);
  return found == m_failures.end() ? 0 : found->second;
}

// Whether `file` may become `newSize` bytes long: 0 or ENOSPC. Use is summed afresh over the
// current names, so bytes of removed files still held open elsewhere are not counted.
int MemoryFileLayer::Grow(const Node& file, size_t newSize) const {
  if (!m_quota || newSize <= file.live.size()) return 0;
  uint64_t used = 0;
  std::set<const Node*> seen;
  std::function<void(const Node&)> add = [&](const Node& folder) {
    for (const auto& [name, node] : folder.names) {
      if (!seen.insert(node.get()).second) continue;
      if (node->folder) {
        add(*node);
      } else {
        used += node->live.size();
      }
    }
  };
  add(*m_root);
  // With a quota of 100 and 90 bytes used, a 20-byte file may grow to 30 (90 - 20 + 30 = 100) but
  // not to 31.
  return used - file.live.size() + newSize > *m_quota ? ENOSPC : 0;
}

std::unique_ptr<LayerFile> MemoryFileLayer::Open(const std::filesystem::path& file, OpenMode mode,
                                                 int& error) {
  std::lock_guard lock(m_mutex);
  error = 0;
  std::string name;
  std::shared_ptr<Node> folder = ParentOf(file, name);
  if (!folder) {
    error = ENOENT;
    return nullptr;
  }
  auto found = folder->names.find(name);
  const bool creates =
      mode == OpenMode::Create || mode == OpenMode::CreateNew || mode == OpenMode::Append;
  if (found != folder->names.end()) {
    if (mode == OpenMode::CreateNew) error = EEXIST;
    // Comes second, so a folder answers EISDIR even to CreateNew.
    if (found->second->folder) error = EISDIR;
    if (error != 0) return nullptr;
    return std::make_unique<MemoryFile>(*this, found->second, Key(file), mode);
  }
  if (!creates) {
    error = ENOENT;
    return nullptr;
  }
  // Only making a new name is a change; opening an existing file uses up no point and still works
  // after a cut.
  if (!Point()) {
    error = EIO;
    return nullptr;
  }
  auto node = std::make_shared<Node>();
  node->inode = m_nextInode++;
  node->modified = ++m_clock;
  // The name is entered in the current state alone and becomes durable with SyncFolder.
  folder->names[name] = node;
  return std::make_unique<MemoryFile>(*this, node, Key(file), mode);
}

int MemoryFileLayer::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::lock_guard lock(m_mutex);
  std::string fromName;
  std::string toName;
  std::shared_ptr<Node> fromFolder = ParentOf(from, fromName);
  std::shared_ptr<Node> toFolder = ParentOf(to, toName);
  if (!fromFolder || !toFolder) return ENOENT;
  auto moving = fromFolder->names.find(fromName);
  if (moving == fromFolder->names.end()) return ENOENT;
  auto target = toFolder->names.find(toName);
  if (target != toFolder->names.end()) {
    // Both names lead to the same node, as when a file is renamed to itself: nothing changes and
    // no point is used.
    if (target->second == moving->second) return 0;
    if (target->second->folder && !moving->second->folder) return EISDIR;
    if (!target->second->folder && moving->second->folder) return ENOTDIR;
    if (target->second->folder && !target->second->names.empty()) return ENOTEMPTY;
  }
  if (!Point()) return EIO;
  // Held here because erasing the entry invalidates `moving` and could free the node.
  std::shared_ptr<Node> node = moving->second;
  fromFolder->names.erase(moving);
  // Replaces the target in the same step as the removal, under one point. A move between two
  // folders is durable only after SyncFolder on both.
  toFolder->names[toName] = node;
  return 0;
}

int MemoryFileLayer::Remove(const std::filesystem::path& path) {
  std::lock_guard lock(m_mutex);
  std::string name;
  std::shared_ptr<Node> folder = ParentOf(path, name);
  if (!folder) return ENOENT;
  auto found = folder->names.find(name);
  if (found == folder->names.end()) return ENOENT;
  if (found->second->folder && !found->second->names.empty()) return ENOTEMPTY;
  if (!Point()) return EIO;
  // The durable names still hold the entry, so a cut before SyncFolder can bring it back.
  folder->names.erase(found);
  return 0;
}

int MemoryFileLayer::MakeFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(m_mutex);
  std::string name;
  std::shared_ptr<Node> parent = ParentOf(folder, name);
  // ParentOf gives null for the root too, which already exists.
  if (!parent) return Parts(folder).empty() ? EEXIST : ENOENT;
  if (parent->names.count(name) != 0) return EEXIST;
  if (!Point()) return EIO;
  auto node = std::make_shared<Node>();
  node->folder = true;
  node->inode = m_nextInode++;
  parent->names[name] = node;
  return 0;
}

int MemoryFileLayer::SyncFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(m_mutex);
  std::shared_ptr<Node> node = Find(folder);
  if (!node) return ENOENT;
  if (!node->folder) return ENOTDIR;
  if (!Point()) return EIO;
  // Covers this folder's own names only, neither the folders below it nor the contents of its
  // files.
  node->durableNames = node->names;
  return 0;
}

PathInfo MemoryFileLayer::Info(const std::filesystem::path& path) {
  std::lock_guard lock(m_mutex);
  std::shared_ptr<Node> node = Find(path);
  // A missing path is no error: kind Missing with error 0.
  if (!node) return {};
  if (node->folder) return PathInfo{PathKind::Folder, 0, FileVersion{0, node->inode, 0, 0}, 0};
  return PathInfo{PathKind::File, node->live.size(),
                  FileVersion{0, node->inode, node->live.size(), node->modified}, 0};
}

std::vector<std::string> MemoryFileLayer::List(const std::filesystem::path& folder, int& error) {
  std::lock_guard lock(m_mutex);
  error = 0;
  std::vector<std::string> names;
  std::shared_ptr<Node> node = Find(folder);
  if (!node || !node->folder) {
    error = node ? ENOTDIR : ENOENT;
    return names;
  }
  for (const auto& [name, child] : node->names) names.push_back(name);
  return names;
}

std::optional<MappedFile> MemoryFileLayer::Map(const std::filesystem::path& file) {
  std::lock_guard lock(m_mutex);
  std::shared_ptr<Node> node = Find(file);
  if (!node || node->folder) return std::nullopt;
  // A copy, so later writes do not show in the mapping. The string lives on the heap under the
  // shared pointer, so `data` stays good when `bytes` is moved into the result.
  auto bytes = std::make_shared<const std::string>(node->live);
  const char* data = bytes->data();
  const size_t size = bytes->size();
  return MappedFile(data, size, FileVersion{0, node->inode, size, node->modified},
                    std::move(bytes));
}

// Takes over the other tree with its durable state, but not its locks, quota or failures. Files
// already open on this layer keep their nodes of the old tree.
void MemoryFileLayer::CopyFrom(const MemoryFileLayer& other) {
  std::scoped_lock lock(m_mutex, other.m_mutex);
  // Maps old nodes to their copies, so a node found in both names and durableNames stays one node;
  // two copies would part a file's later writes from its durable name.
  std::map<const Node*, std::shared_ptr<Node>> copies;
  std::function<std::shared_ptr<Node>(const std::shared_ptr<Node>&)> copy =
      [&](const std::shared_ptr<Node>& node) -> std::shared_ptr<Node> {
    auto done = copies.find(node.get());
    if (done != copies.end()) return done->second;
    auto made = std::make_shared<Node>();
    copies[node.get()] = made;
    made->folder = node->folder;
    made->inode = node->inode;
    made->modified = node->modified;
    made->live = node->live;
    made->synced = node->synced;
    for (const auto& [name, child] : node->names) made->names[name] = copy(child);
    for (const auto& [name, child] : node->durableNames) made->durableNames[name] = copy(child);
    return made;
  };
  m_root = copy(other.m_root);
  m_nextInode = other.m_nextInode;
  m_clock = other.m_clock;
  m_points.store(0);
  m_cutAt.store(-1);
  m_cut.store(false);
}

// Loads a folder from the real disk as already durable: no points are counted and the quota is not
// asked.
void MemoryFileLayer::CopyIn(const std::filesystem::path& source,
                             const std::filesystem::path& target) {
  std::lock_guard lock(m_mutex);
  std::shared_ptr<Node> at = m_root;
  auto folderIn = [&](const std::shared_ptr<Node>& parent, const std::string& name) {
    std::shared_ptr<Node>& slot = parent->names[name];
    // A file in the way of a folder is replaced by a new one.
    if (!slot || !slot->folder) {
      slot = std::make_shared<Node>();
      slot->folder = true;
      slot->inode = m_nextInode++;
    }
    parent->durableNames[name] = slot;
    return slot;
  };
  for (const std::string& part : Parts(target)) at = folderIn(at, part);
  std::function<void(const std::filesystem::path&, const std::shared_ptr<Node>&)> copy =
      [&](const std::filesystem::path& from, const std::shared_ptr<Node>& into) {
        for (const auto& entry : std::filesystem::directory_iterator(from)) {
          const std::string name = entry.path().filename().string();
          if (entry.is_directory()) {
            copy(entry.path(), folderIn(into, name));
          } else if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            auto node = std::make_shared<Node>();
            node->inode = m_nextInode++;
            node->modified = ++m_clock;
            node->live = bytes.str();
            node->synced = node->live;
            into->names[name] = node;
            into->durableNames[name] = node;
          }
        }
      };
  copy(source, at);
}

// Current contents by path relative to `folder`, such as "a/b" for file b in its subfolder a. A
// missing folder, or a file in its place, gives an empty map.
std::map<std::string, std::string> MemoryFileLayer::FilesBelow(
    const std::filesystem::path& folder) {
  std::lock_guard lock(m_mutex);
  std::map<std::string, std::string> files;
  std::function<void(const Node&, const std::string&)> walk = [&](const Node& node,
                                                                  const std::string& prefix) {
    for (const auto& [name, child] : node.names) {
      if (child->folder) {
        walk(*child, prefix + name + "/");
      } else {
        files[prefix + name] = child->live;
      }
    }
  };
  if (std::shared_ptr<Node> start = Find(folder); start && start->folder) walk(*start, "");
  return files;
}

// nullopt lifts the limit. Files already beyond a new limit stay; only growth is refused.
void MemoryFileLayer::SetQuota(std::optional<uint64_t> bytes) {
  std::lock_guard lock(m_mutex);
  m_quota = bytes;
}

// The file need not exist, and files already open under this path are hit too, as the failure is
// looked up at each write, Sync and Close. Error 0 ends it.
void MemoryFileLayer::FailWrites(const std::filesystem::path& file, int error) {
  std::lock_guard lock(m_mutex);
  if (error == 0) {
    m_failures.erase(Key(file));
  } else {
    m_failures[Key(file)] = error;
  }
}

}  // namespace kv
