/*
 * Reads the horses of whole index pairs into careers, then joins each run to its row in the run
 * table. A horse holds the same position in two parallel vectors, its number in one and its career
 * in the other, and every step that adds or reorders must treat both alike. AddPair and Take only
 * append; Resolve copies the rows in and sorts by number, which the binary search in Of relies on,
 * so Of is to be called only after Resolve.
 */
#include "figures/HorseCareers.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include "store/HorseIndex.h"
#include "store/JvRecord.h"
#include "store/ResultsFiles.h"
#include "store/StoreEncoding.h"
#include "store/StorePaths.h"

namespace kv {
namespace {

// Bytes of one .idx entry: six digits packed into three bytes, then the first block.
constexpr size_t kIndexEntryBytes = 5;

// Ten digits reach 9999999999, more than 32 bits hold. The fixed length also keeps "0000000012"
// and "12" from becoming the same number.
std::optional<uint64_t> NumberOf(std::string_view digits) {
  if (digits.size() != 10 || !AllDigits(digits)) return std::nullopt;
  uint64_t number = 0;
  for (char c : digits) number = number * 10 + static_cast<uint64_t>(c - '0');
  return number;
}

}  // namespace

void HorseCareers::AddPair(const std::filesystem::path& dataDir, std::string_view yearPart) {
  const std::optional<std::filesystem::path> name =
      HorseIndexName(dataDir, std::string(yearPart) + "000000");
  if (!name) return;
  HorseIndexPair pair(*name);
  if (!pair.HasDataFile()) return;
  const std::string& index = pair.IndexBytes();
  // Should a number stand in more than one index entry, the set keeps it once, so the pair adds no
  // horse twice.
  std::set<std::string> horses;
  // The bound leaves out a cut-off last entry: 12 bytes give entries at 0 and 5, and the last two
  // bytes are not read.
  for (size_t at = 0; at + kIndexEntryBytes <= index.size(); at += kIndexEntryBytes) {
    horses.insert(UnpackDecimal(std::string_view(index).substr(at, 3)));
  }
  for (const std::string& six : horses) {
    const std::optional<uint64_t> number = NumberOf(std::string(yearPart) + six);
    if (!number) continue;
    // Number and career are added before the chain is read, so the vectors stay in step even when
    // Runs throws; that horse then keeps its error and an empty run list.
    m_numbers.push_back(*number);
    Career& career = m_careers.emplace_back();
    std::vector<std::string> codes;
    try {
      codes = pair.Runs(six);
    } catch (...) {
      career.error = std::current_exception();
      continue;
    }
    // Run codes start with the day serial: their text order is date order.
    std::sort(codes.begin(), codes.end());
    career.runs.reserve(codes.size());
    for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
      const std::string key = ResultsFiles::DecodeRunCode(*code);
      // copy_n below takes 18 characters without checking, so a shorter key has to be dropped
      // here.
      if (key.size() < 18) continue;
      Run& run = career.runs.emplace_back();
      std::copy_n(key.begin(), 18, run.key.begin());
      // Decoded keys begin with a real date: eight digits.
      run.date = FieldInt(key, 1, 8);
    }
    // Equal dates pass: 20240505, 20240505, 20240101 counts as newest first, while any later date
    // after an earlier one makes it false.
    career.newestFirst = std::is_sorted(career.runs.begin(), career.runs.end(),
                                        [](const Run& a, const Run& b) { return a.date > b.date; });
  }
}

void HorseCareers::Take(HorseCareers&& other) {
  m_numbers.insert(m_numbers.end(), other.m_numbers.begin(), other.m_numbers.end());
  std::move(other.m_careers.begin(), other.m_careers.end(), std::back_inserter(m_careers));
  other.m_numbers.clear();
  other.m_careers.clear();
}

void HorseCareers::Resolve(const RunTable& table, unsigned threads) {
  // The table is only read: the careers are looked up in it in slices, one per thread.
  const size_t slices = std::clamp<size_t>(threads, 1, std::max<size_t>(m_careers.size(), 1));
  // Neighbouring slices share a bound, so each career is written by exactly one thread: 10 careers
  // in 4 slices are cut at 0, 2, 5, 7 and 10.
  auto resolveSlice = [&](size_t slice) {
    const size_t begin = m_careers.size() * slice / slices;
    const size_t end = m_careers.size() * (slice + 1) / slices;
    for (size_t i = begin; i < end; ++i) {
      for (Run& run : m_careers[i].runs) {
        const RunRow* row = table.Find(std::string_view(run.key.data(), 18));
        run.held = row != nullptr;
        if (row) run.row = *row;
      }
    }
  };
  std::vector<std::thread> helpers;
  // The calling thread does slice 0 itself, so one slice starts no helper. All must be joined
  // before the careers are moved below.
  for (size_t slice = 1; slice < slices; ++slice) helpers.emplace_back(resolveSlice, slice);
  resolveSlice(0);
  for (std::thread& helper : helpers) helper.join();
  // Sorting positions instead of the vectors lets one order be applied to both.
  std::vector<size_t> order(m_numbers.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return m_numbers[a] < m_numbers[b]; });
  std::vector<uint64_t> numbers;
  std::vector<Career> careers;
  numbers.reserve(order.size());
  careers.reserve(order.size());
  for (size_t i : order) {
    numbers.push_back(m_numbers[i]);
    careers.push_back(std::move(m_careers[i]));
  }
  m_numbers = std::move(numbers);
  m_careers = std::move(careers);
}

const HorseCareers::Career* HorseCareers::Of(std::string_view registrationNumber) const {
  const std::optional<uint64_t> number = NumberOf(registrationNumber);
  if (!number) return nullptr;
  const auto found = std::lower_bound(m_numbers.begin(), m_numbers.end(), *number);
  // lower_bound gives the first number not below the one sought, which may belong to another
  // horse.
  if (found == m_numbers.end() || *found != *number) return nullptr;
  return &m_careers[static_cast<size_t>(found - m_numbers.begin())];
}

std::vector<std::string> HorseIndexYearParts(const std::filesystem::path& dataDir) {
  std::vector<std::string> parts;
  std::error_code error;
  for (std::filesystem::directory_iterator it(StoreRoot(dataDir) / "U_DATA", error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() == 4 && AllDigits(name)) parts.push_back(name);
  }
  std::sort(parts.begin(), parts.end());
  return parts;
}

}  // namespace kv
