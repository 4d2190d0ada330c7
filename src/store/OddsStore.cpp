/*
 * Turns delivered 962-byte odds records into 224-character lines and gives each race a fixed line
 * in its meeting's file. StoreOdds cuts the content into records, checks each with CheckOdds,
 * works out the file name, makes the folder and hands the record to a StoreBatch. ApplyOdds puts a
 * checked record into a file's lines, and ReadOddsLine finds a line again by the same day and race
 * arithmetic.
 */
#include "store/OddsStore.h"

#include <cstring>
#include <optional>
#include <vector>

#include "base/Progress.h"
#include "platform/FileIo.h"
#include "platform/FileLayer.h"
#include "platform/KvError.h"
#include "store/JvRecord.h"
#include "store/LineFile.h"
#include "store/StoreBatch.h"
#include "store/StorePaths.h"
#include "store/StoreReport.h"

namespace kv {
namespace {

constexpr size_t kOddsRecordLength = 962;
constexpr size_t kRacesPerDay = 12;
constexpr std::string_view kFinalOdds = "00000000";

bool HasBreak(std::string_view text) {
  return std::memchr(text.data(), '\r', text.size()) != nullptr ||
         std::memchr(text.data(), '\n', text.size()) != nullptr;
}

// Whether the bytes OddsLine keeps of a record hold a CR or LF, without building the line.
bool OddsLineHasBreak(std::string_view record) {
  if (HasBreak(Field(record, 28, 8))) return true;
  for (size_t n = 0; n < 18; ++n) {
    // The eight bytes at 270 + 12 * n cover both four-byte fields that OddsLine copies from 270
    // and 274.
    if (HasBreak(Field(record, 46 + 8 * n, 4)) || HasBreak(Field(record, 270 + 12 * n, 8))) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string CheckOdds(std::string_view record) {
  // The length comes first: the last byte OddsLine copies is 481, so a record that passes holds
  // every field read later.
  if (record.size() < kOddsRecordLength) return "shorter than 962 bytes";
  auto day = FieldDigits(record, 24, 2);
  auto race = FieldDigits(record, 26, 2);
  if (!day || *day < 1) return "day of the meeting is not 01-99";
  if (!race || *race < 1 || *race > 12) return "race number is not 01-12";
  if (OddsLineHasBreak(record)) return "line break inside the odds";
  return "";
}

bool ApplyOdds(std::vector<std::string>& lines, std::string_view record) {
  bool changed = false;
  size_t day = static_cast<size_t>(FieldInt(record, 24, 2));
  // Day 2, race 3 gives slot (2 - 1) * 12 + 3 - 1 = 14. The record must have passed CheckOdds,
  // since day 0 would wrap around in unsigned arithmetic.
  size_t slot = (day - 1) * kRacesPerDay + static_cast<size_t>(FieldInt(record, 26, 2)) - 1;
  // Files grow by whole days, so the slot lies inside the vector from here on: day 2 on an empty
  // file makes 24 lines.
  if (lines.size() < day * kRacesPerDay) {
    lines.resize(day * kRacesPerDay, OddsFillerLine());
    changed = true;
  }
  std::string line = OddsLine(record);
  // Final odds stay; otherwise the record filed last wins.
  if (lines[slot].compare(0, kFinalOdds.size(), kFinalOdds) != 0 && lines[slot] != line) {
    lines[slot] = std::move(line);
    changed = true;
  }
  return changed;
}

// The leading blanks differ from kFinalOdds, so ApplyOdds never takes a filler for final odds.
std::string OddsFillerLine() { return std::string(8, ' ') + std::string(216, '0'); }

std::string OddsLine(std::string_view record) {
  std::string line(Field(record, 28, 8));
  for (size_t n = 0; n < 18; ++n) {
    line += Field(record, 46 + 8 * n, 4);
    line += Field(record, 270 + 12 * n, 4);
    line += Field(record, 274 + 12 * n, 4);
  }
  return line;
}

bool StoreOdds(const std::filesystem::path& dataDir, std::string_view content, Progress& progress,
               StoreReport* report, StoreBatch* batch) {
  // Without a caller's batch the function calls itself once with its own, and the files are
  // written before it returns.
  if (batch == nullptr) {
    StoreBatch own(dataDir, report);
    try {
      StoreOdds(dataDir, content, progress, report, &own);
    } catch (...) {
      try {
        own.Flush();  // what was filed before the failure stays filed
      } catch (...) {
        // The first error is the one to report; a failed write shares its cause.
      }
      throw;
    }
    own.Flush();
    return true;
  }
  // The division drops a tail shorter than one record.
  size_t count = content.size() / kOddsRecordLength;
  progress.SetMax(static_cast<int>(count));
  std::filesystem::path madeFolder;
  // A file's records are of one meeting or a few: the name is made again only when the bytes it
  // is made of (year to meeting, 12-23) change.
  std::string nameKey;
  std::optional<std::filesystem::path> name;
  std::string nameWhyNot;
  bool folderMade = false;
  for (size_t i = 0; i < count; ++i) {
    std::string_view record = content.substr(i * kOddsRecordLength, kOddsRecordLength);
    std::string whyNot = CheckOdds(record);
    // Only a record that passed CheckOdds changes the key. When its name is refused, nameWhyNot
    // keeps the reason for the following records with the same key.
    if (whyNot.empty() && nameKey != Field(record, 12, 12)) {
      nameKey = Field(record, 12, 12);
      nameWhyNot.clear();
      name = StoreFileName(dataDir, StoreFile::Odds, record, &nameWhyNot);
      folderMade = false;
    }
    if (whyNot.empty() && !name) whyNot = nameWhyNot;
    if (!whyNot.empty() || !name) {
      ReportSkipped(report, "StoreOdds", record, whyNot);
    } else {
      if (!folderMade) {
        std::filesystem::path folder = name->parent_path();
        // Meetings of one year share a folder, so a new name does not always need another
        // MakeFolders call.
        if (folder != madeFolder) {
          if (int error = 0; !MakeFolders(folder, &error)) {
            throw KvError("Cannot create" + folder.string() + " (" + ErrorText(error) + ")");
          }
          madeFolder = std::move(folder);
        }
        folderMade = true;
      }
      batch->FileOdds(record, *name);
    }
    progress.Step();
  }
  progress.SetMax(0);
  return true;
}

std::string ReadOddsLine(const std::filesystem::path& fileName, int day, int race) {
  if (day < 1 || race < 1 || race > 12) return "";
  return ReadStoreLine(WithDat(fileName), static_cast<size_t>((day - 1) * 12 + race - 1));
}

}  // namespace kv
