#include "check/LineFileCheck.h"

#include <set>
#include <string>

#include "store/JvRecord.h"
#include "store/PayoutFile.h"
#include "store/StoreEncoding.h"
#include "store/StorePaths.h"

namespace kv {

namespace fs = std::filesystem;

struct LineFileCheck::LineKind {
  std::string_view prefix;
  std::string_view folder;
  std::string_view recordType;
  size_t width;        // bytes of a stored line
  StoreFile file;      // for the name a line belongs to
  size_t linesPerDay;  // slotted files: lines per day (0: not slotted)
};

namespace {

constexpr LineFileCheck::LineKind kLineKinds[] = {
    {"SR", "S_DATA", "RA", 1270, StoreFile::ResultRaces, 12},
    {"SU", "S_DATA", "SE", 553, StoreFile::ResultRunners, 216},
    {"DE", "R_DATA", "RA", 890, StoreFile::EntryRaces, 0},
    {"DU", "R_DATA", "SE", 160, StoreFile::EntryRunners, 0},
    {"SL", "T_DATA", "RA", 1270, StoreFile::LocalRaces, 0},
    {"UL", "T_DATA", "SE", 553, StoreFile::LocalRunners, 0},
    {"SF", "F_DATA", "RA", 1270, StoreFile::OverseasRaces, 0},
    {"UF", "F_DATA", "SE", 553, StoreFile::OverseasRunners, 0},
    // Our own payout files: slotted as SR, named by PayoutFileName.
    {"HR", "H_DATA", "HR", 717, StoreFile::ResultRaces, 12},
};

}  // namespace

bool LineFileCheck::CheckIfLineFile(const fs::path& file, const std::string& top,
                                    const std::string& name) {
  for (const LineKind& kind : kLineKinds) {
    if (top == kind.folder && name.compare(0, 2, kind.prefix) == 0 && file.extension() == ".dat") {
      CheckLineFile(file, kind);
      return true;
    }
  }
  return false;
}

void LineFileCheck::CheckLineFile(const fs::path& file, const LineKind& kind) {
  auto bytes = Read(file);
  if (!bytes) return;
  const std::vector<std::string_view> lines = Lines(file, *bytes);
  const fs::path bare = file.parent_path() / file.stem();
  if (kind.linesPerDay != 0 && lines.size() % kind.linesPerDay != 0) {
    Problem(file, 0,
            std::to_string(lines.size()) + " lines, not whole days of " +
                std::to_string(kind.linesPerDay));
  }
  if (kind.prefix == "DE" && lines.size() != 36) {
    Problem(file, 0, std::to_string(lines.size()) + " lines, not 36");
  }
  std::string previousKey;
  std::set<std::string> keys;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty()) continue;
    if (line.size() != kind.width) {
      Problem(file, i + 1,
              std::to_string(line.size()) + " bytes, not " + std::to_string(kind.width));
      continue;
    }
    if (line.substr(0, 2) != kind.recordType) {
      Problem(file, i + 1,
              "record type \"" + std::string(line.substr(0, 2)) + "\", not " +
                  std::string(kind.recordType));
      continue;
    }
    std::string record(line);
    record += "\r\n";
    std::string whyNot;
    const auto belongs = kind.prefix == "HR" ? PayoutFileName(m_dataDir, record, &whyNot)
                                             : StoreFileName(m_dataDir, kind.file, record, &whyNot);
    if (!belongs) {
      Problem(file, i + 1, "a record no file takes (" + whyNot + ")");
      continue;
    }
    if (*belongs != bare) {
      Problem(file, i + 1, "belongs in " + belongs->filename().string() + ".dat");
    }
    CheckSlot(file, kind, line, i);
    const std::string key = std::string(line.substr(11, kind.recordType == "SE" ? 30 : 16));
    if (!keys.insert(key).second) Problem(file, i + 1, "a second line of the same key");
    if ((kind.prefix == "UL" || kind.prefix == "UF") && key < previousKey) {
      Problem(file, i + 1, "out of order (the file is kept sorted by runner)");
    }
    previousKey = key;
  }
}

void LineFileCheck::CheckSlot(const fs::path& file, const LineKind& kind, std::string_view line,
                              size_t i) {
  const int day = FieldInt(line, 24, 2);
  const int race = FieldInt(line, 26, 2);
  size_t expected = i;
  if (kind.prefix == "SR" || kind.prefix == "HR") {
    expected = static_cast<size_t>((day - 1) * 12 + (race - 1));
  } else if (kind.prefix == "SU") {
    const int horse = FieldInt(line, 29, 2);
    expected = static_cast<size_t>((day - 1) * 216 + (race - 1) * 18 + (horse - 1));
  } else if (kind.prefix == "DE") {
    expected = i / 12 * 12 + static_cast<size_t>(race - 1);
  }
  if (expected != i) {
    Problem(file, i + 1,
            "in the slot of line " + std::to_string(i + 1) + ", its own is line " +
                std::to_string(expected + 1));
  }
}

}  // namespace kv
