/*
 * Turns a stream of records into files that appear under their final names only when finished. Add
 * opens one temporary stream per final name and lists the names in m_order; FinishFile closes and
 * renames them, and Abandon deletes them. An empty m_order means no file is in progress. Add
 * finishes the previous file itself when the name changes, but the last one needs a FinishFile
 * call from the caller, because the destructor abandons whatever is still open.
 */
#include "DeliveryWriter.h"

#include <stdexcept>
#include <system_error>

#include "jvlink/JvDataFiles.h"

namespace kvbridge {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPartSuffix = ".part";

bool SafeNameCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
         c == '_' || c == '.';
}

void ReplaceFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  // The removal's error is dropped, while the rename below throws, so a failed rename reaches the
  // caller.
  fs::remove(to, ec);  // a rename over an existing file fails on Windows
  fs::rename(from, to);
}

}  // namespace

DeliveryWriter::DeliveryWriter(fs::path folder) : m_folder(std::move(folder)) {
  fs::create_directories(m_folder);
  for (const auto& entry : fs::directory_iterator(m_folder)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > kPartSuffix.size() &&
        name.compare(name.size() - kPartSuffix.size(), kPartSuffix.size(), kPartSuffix) == 0) {
      fs::remove(entry.path());
    }
  }
}

DeliveryWriter::~DeliveryWriter() { Abandon(); }

std::string DeliveryWriter::FileNameFor(const std::string& jvName,
                                        const std::string& fallbackTimestamp) {
  std::string base = fs::path(jvName).filename().string();
  const size_t dot = base.rfind('.');
  // A leading dot doesn't count as the start of an extension, so ".jvd" isn't cut down to an empty
  // name.
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  for (char& c : base) {
    if (!SafeNameCharacter(c)) c = '_';
  }
  if (base.empty()) base = "JV";
  const auto timestamp = kv::JvFileTimestamp(base);
  if (!timestamp || !kv::IsValidJvTime(*timestamp)) base += "_" + fallbackTimestamp;
  return base + ".jvd";
}

fs::path DeliveryWriter::PartOf(const std::string& finalName) const {
  return m_folder / (finalName + std::string(kPartSuffix));
}

bool DeliveryWriter::IsComplete(const std::string& jvName) const {
  std::error_code ec;
  // A name without a valid time of its own is found again only under the fallback timestamp it was
  // written with.
  return fs::is_regular_file(m_folder / FileNameFor(jvName, m_fallback), ec);
}

void DeliveryWriter::Add(const std::string& jvName, std::string_view record) {
  // The empty m_order also starts a file when jvName equals a cleared m_current, which an empty
  // name would do.
  if (jvName != m_current || m_order.empty()) {
    if (!m_order.empty()) FinishFile();
    m_current = jvName;
    m_mainName = FileNameFor(jvName, m_fallback);
    m_firstType = std::string(record.substr(0, 2));
  }
  const std::string type(record.substr(0, 2));
  std::string finalName = m_mainName;
  if (type != m_firstType) {
    // The 4 is the length of ".jvd": main name "X.jvd" and type "SE" give "X_SE.jvd".
    finalName = m_mainName.substr(0, m_mainName.size() - 4) + "_" + type + ".jvd";
  }
  auto part = m_parts.find(finalName);
  if (part == m_parts.end()) {
    std::ofstream stream(PartOf(finalName), std::ios::binary | std::ios::trunc);
    if (!stream) throw std::runtime_error("Cannot create " + PartOf(finalName).string());
    part = m_parts.emplace(finalName, std::move(stream)).first;
    m_order.push_back(finalName);
  }
  part->second.write(record.data(), static_cast<std::streamsize>(record.size()));
  if (!part->second) throw std::runtime_error("Cannot write " + PartOf(finalName).string());
}

std::vector<std::string> DeliveryWriter::FinishFile() {
  for (auto& [name, stream] : m_parts) {
    stream.close();
    // Closing flushes what is still buffered, so a write error may show only here. Every stream is
    // closed before the first rename, so such an error leaves all parts under their temporary
    // names.
    if (!stream) throw std::runtime_error("Cannot write " + PartOf(name).string());
  }
  // The main file last: once it exists, every sibling does.
  for (size_t i = m_order.size(); i > 0; --i) {
    ReplaceFile(PartOf(m_order[i - 1]), m_folder / m_order[i - 1]);
  }
  std::vector<std::string> written = m_order;
  m_parts.clear();
  m_order.clear();
  m_current.clear();
  return written;
}

void DeliveryWriter::Abandon() {
  for (auto& [name, stream] : m_parts) {
    stream.close();
    // This also runs from the destructor, so a failed removal must not throw.
    std::error_code ec;
    fs::remove(PartOf(name), ec);
  }
  m_parts.clear();
  m_order.clear();
  m_current.clear();
}

void WriteTextFile(const fs::path& file, const std::string& text) {
  const fs::path part = file.string() + std::string(kPartSuffix);
  {
    // The inner scope closes the stream before the rename, since Windows normally refuses to
    // rename an open file.
    std::ofstream stream(part, std::ios::binary | std::ios::trunc);
    stream << text;
    if (!stream) throw std::runtime_error("Cannot create " + part.string());
  }
  ReplaceFile(part, file);
}

}  // namespace kvbridge
