/*
 * Checks files made of fixed-width record lines. The file's folder and name prefix choose a row of
 * a table, and that row says which width, record type and slots its lines must have. Each line
 * passes from the coarse tests to the fine ones and drops out at the first that leaves nothing
 * more to learn from it. Race and runner lines that pass are added to m_cover, which the calendar
 * and horse index checks compare with their own files.
 */
#include "check/LineFileCheck.h"

#include <set>
#include <string>
#include <system_error>

#include "check/LineFileRepair.h"
#include "platform/FileLayer.h"
#include "store/JvRecord.h"
#include "store/PayoutFile.h"
#include "store/ResultsFiles.h"
#include "store/StoreEncoding.h"
#include "store/StorePaths.h"

namespace kv {

namespace fs = std::filesystem;

// One row of the table: how a kind of file is recognised, and what its lines must look like.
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

// Returns whether the file is of a known kind, not whether it is in order; what is wrong goes into
// the result. `top` is compared with the row's folder, so a known prefix in another folder does
// not match.
bool LineFileCheck::CheckIfLineFile(const fs::path& file, const std::string& top,
                                    const std::string& name) {
  for (const LineKind& kind : kLineKinds) {
    if (top == kind.folder && name.compare(0, 2, kind.prefix) == 0 && file.extension() == ".dat") {
      CheckLineFile(file, kind);
      if (kind.prefix == "SR") CheckMeetingFiles(file);
      return true;
    }
  }
  return false;
}

void LineFileCheck::CheckLineFile(const fs::path& file, const LineKind& kind) {
  auto bytes = Read(file);
  if (!bytes) return;
  const std::vector<std::string_view> lines = Lines(file, *bytes);
  // The path without its extension, the form in which the name functions give the file a record
  // belongs to.
  const fs::path bare = file.parent_path() / file.stem();
  if (kind.linesPerDay != 0 && lines.size() % kind.linesPerDay != 0) {
    Problem(file, 0,
            std::to_string(lines.size()) + " lines, not whole days of " +
                std::to_string(kind.linesPerDay),
            Mend::DeleteAndSetup);
  }
  if (kind.prefix == "DE" && lines.size() != 36) {
    Problem(file, 0, std::to_string(lines.size()) + " lines, not 36", Mend::DeleteAndSetup);
  }
  std::string previousKey;
  std::set<std::string> keys;
  size_t stored = 0;
  // The index is also the slot number, so empty lines are skipped but still counted.
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty()) continue;
    ++stored;
    if (line.size() != kind.width) {
      Problem(file, i + 1,
              std::to_string(line.size()) + " bytes, not " + std::to_string(kind.width),
              Mend::DeleteAndSetup);
      continue;
    }
    if (line.substr(0, 2) != kind.recordType) {
      Problem(file, i + 1,
              "record type \"" + std::string(line.substr(0, 2)) + "\", not " +
                  std::string(kind.recordType),
              Mend::DeleteAndSetup);
      continue;
    }
    // Lines come without their CR LF; it is put back so that the name functions get a whole
    // record.
    std::string record(line);
    record += "\r\n";
    std::string whyNot;
    const auto belongs = kind.prefix == "HR" ? PayoutFileName(m_dataDir, record, &whyNot)
                                             : StoreFileName(m_dataDir, kind.file, record, &whyNot);
    if (!belongs) {
      Problem(file, i + 1, "a record no file takes (" + whyNot + ")", Mend::DeleteAndSetup);
      continue;
    }
    if (*belongs != bare) {
      Problem(file, i + 1, "belongs in " + belongs->filename().string() + ".dat",
              Mend::DeleteAndSetup);
      continue;
    }
    // A line that cannot go to its own slot is no race or run the calendar or the index must
    // list.
    const bool placeable =
        kind.linesPerDay == 0 && kind.prefix != "DE" ? true : CheckSlot(file, kind, lines, i);
    const std::string key = kind.recordType == "SE" ? RunnerOrder(line) : RaceKey(line);
    // Only the key part tells duplicates apart: 28 characters for a runner, 16 for a race. The
    // order test below compares the whole text. A duplicate is left out of both the order test and
    // the cover.
    if (!keys.insert(key.substr(0, kind.recordType == "SE" ? 28 : 16)).second) {
      Problem(file, i + 1, "a second line of the same key", Mend::DeleteAndSetup);
      continue;
    }
    // Only these two kinds are kept sorted. previousKey moves on even after a line out of order,
    // so each line is compared with its direct predecessor.
    if ((kind.prefix == "UL" || kind.prefix == "UF") && key < previousKey) {
      Problem(file, i + 1, "out of order (the file is kept sorted by runner)", Mend::Repair);
    }
    previousKey = key;
    if (kind.prefix == "HR") CheckPayoutAmounts(file, line, i);
    if (placeable) Cover(file, kind, line);
  }
  // Empty lines alone satisfy the tests above, so a payout file with nothing stored needs its own.
  if (kind.prefix == "HR" && stored == 0) {
    Problem(file, 0, "holds no payouts", Mend::Setup);
  }
}

bool LineFileCheck::CheckSlot(const fs::path& file, const LineKind& kind,
                              const std::vector<std::string_view>& lines, size_t i) {
  const size_t own = OwnLineSlot(kind.prefix, lines[i], i);
  if (own == i) return true;
  if (own == std::string::npos) {
    Problem(file, i + 1, "day, race or horse number outside the file's slots",
            Mend::DeleteAndSetup);
    return false;
  }
  // Its own slot may hold the line that belongs there: then the two cannot both stay.
  const bool taken =
      own < lines.size() && !lines[own].empty() && OwnLineSlot(kind.prefix, lines[own], own) == own;
  Problem(file, i + 1,
          "in the slot of line " + std::to_string(i + 1) + ", its own is line " +
              std::to_string(own + 1) + (taken ? ", which holds another" : ""),
          taken ? Mend::DeleteAndSetup : Mend::Repair);
  return !taken;
}

// Each SR file needs its runners beside it under SU and its payouts under HR in the folder of the
// same name in H_DATA. The rest of the name is shared, so it is cut off after the prefix. Only
// existence is asked here.
void LineFileCheck::CheckMeetingFiles(const fs::path& srFile) {
  const std::string meeting = srFile.filename().string().substr(2);
  const fs::path runners = srFile.parent_path() / ("SU" + meeting);
  const fs::path payouts =
      StoreRoot(m_dataDir) / "H_DATA" / srFile.parent_path().filename() / ("HR" + meeting);
  if (Files().LinkInfo(runners).kind == PathKind::Missing) {
    Problem(
        runners, 0,
        "missing: the runners of the races in " + srFile.filename().string() + " are not stored",
        Mend::Setup);
  }
  if (Files().LinkInfo(payouts).kind == PathKind::Missing) {
    Problem(
        payouts, 0,
        "missing: the payouts of the races in " + srFile.filename().string() + " are not stored",
        Mend::Setup);
  }
}

// Gathers the bets of one line into a single problem, so a line with several bad amounts is
// reported once.
void LineFileCheck::CheckPayoutAmounts(const fs::path& file, std::string_view line, size_t i) {
  const std::vector<std::string> unpaid = PayoutsWithoutAmount(line);
  if (unpaid.empty()) return;
  std::string bets;
  for (const std::string& bet : unpaid) bets += (bets.empty() ? "" : ", ") + bet;
  Problem(file, i + 1, "payout amounts that are not digits: " + bets, Mend::DeleteAndSetup);
}

// Adds a race or runner line to the cover; entry races, entry runners, payouts and the races of
// local and overseas files are left out.
void LineFileCheck::Cover(const fs::path& file, const LineKind& kind, std::string_view line) {
  const bool races = kind.prefix == "SR";
  const bool runners = kind.prefix == "SU" || kind.prefix == "UL" || kind.prefix == "UF";
  if (!races && !runners) return;
  // The lines of a file come together, so its path is added once, at its first covered line, and
  // the index then serves the rest.
  if (m_coverFile >= m_cover.files.size() || m_cover.files[m_coverFile] != file) {
    m_coverFile = m_cover.files.size();
    m_cover.files.push_back(file);
  }
  if (races) {
    const std::string date(line.substr(11, 8));
    // Days up to 19 July 2008 are never recorded.
    if (date <= "20080719") return;
    const int course = FieldInt(line, 20, 2);
    const int meeting = FieldInt(line, 22, 2);
    const int day = FieldInt(line, 24, 2);
    if (meeting > 15 || day > 15) return;  // beyond the calendar's one hexadecimal digit
    constexpr char kHex[] = "0123456789ABCDEF";
    // One hexadecimal digit each, as in the calendar's slots: course 5, meeting 10, day 12 gives
    // "5AC".
    m_cover.races.push_back(
        ResultsCover::Race{m_coverFile, date, std::string{kHex[course], kHex[meeting], kHex[day]}});
    return;
  }
  const std::string registration(line.substr(30, 10));
  // A runner without a usable registration number belongs to no horse the index could list.
  if (registration == "0000000000" || !AllDigits(registration)) return;
  const std::string code = ResultsFiles::MakeRunCode(line);
  if (code.empty()) return;
  m_cover.runners.push_back(ResultsCover::Runner{m_coverFile, registration, code});
}

}  // namespace kv
