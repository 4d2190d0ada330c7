/*
 * Turns race outcomes, payouts, jockeys and course records into fixed-length records, each
 * returned as a byte string. Every Make function opens a RecordBuffer with a record type and
 * length, writes values at the positions the field constants give, and returns the bytes. The four
 * race records share their head through PutHead(). In RA and SE records the data kind also decides
 * whether results are written or left as zeros or blanks. Nothing is kept between calls, so
 * records can be made in any order once their input is complete.
 */
#include "sample/SampleRecords.h"

#include <algorithm>

#include "sample/RecordBuffer.h"
#include "sample/RecordFields.h"

namespace kv::sample {
namespace {

// Kinds '1' and '2' describe a race before it is run; any other character counts as having
// results, so a new pre-race kind has to be added here.
bool HasResults(char kind) { return kind != '1' && kind != '2'; }

// Record head shared by RA, SE, HR and O1: type, data kind, creation date and the race key.
template <typename Fields>
void PutHead(RecordBuffer& record, const RaceContext& context, const RaceOutcome& race, char kind,
             const std::string& created) {
  // The date must hold eight characters, year first: "20240107" splits into "2024" and "0107". The
  // course goes in as text because codes such as "C7" aren't numbers.
  record.Put(Fields::kDataKind, std::string(1, kind));
  record.Put(Fields::kCreated, created);
  record.Put(Fields::kYear, context.date.substr(0, 4));
  record.Put(Fields::kMonthDay, context.date.substr(4, 4));
  record.Put(Fields::kCourse, race.plan.courseCode);
  record.PutNumber(Fields::kMeeting, context.meeting);
  record.PutNumber(Fields::kDay, context.day);
  record.PutNumber(Fields::kRaceNo, race.plan.raceNo);
}

// A namespace can't be a template argument, so this struct and the three after it hand PutHead()
// the head fields of their record type under common names.
struct RaFields {
  static constexpr Field kDataKind = ra::kDataKind, kCreated = ra::kCreated, kYear = ra::kYear,
                         kMonthDay = ra::kMonthDay, kCourse = ra::kCourse, kMeeting = ra::kMeeting,
                         kDay = ra::kDay, kRaceNo = ra::kRaceNo;
};
struct SeFields {
  static constexpr Field kDataKind = se::kDataKind, kCreated = se::kCreated, kYear = se::kYear,
                         kMonthDay = se::kMonthDay, kCourse = se::kCourse, kMeeting = se::kMeeting,
                         kDay = se::kDay, kRaceNo = se::kRaceNo;
};
struct HrFields {
  static constexpr Field kDataKind = hr::kDataKind, kCreated = hr::kCreated, kYear = hr::kYear,
                         kMonthDay = hr::kMonthDay, kCourse = hr::kCourse, kMeeting = hr::kMeeting,
                         kDay = hr::kDay, kRaceNo = hr::kRaceNo;
};
struct O1Fields {
  static constexpr Field kDataKind = o1::kDataKind, kCreated = o1::kCreated, kYear = o1::kYear,
                         kMonthDay = o1::kMonthDay, kCourse = o1::kCourse, kMeeting = o1::kMeeting,
                         kDay = o1::kDay, kRaceNo = o1::kRaceNo;
};

// The condition code of each age group that a race type admits.
void PutConditions(RecordBuffer& record, const RacePlan& plan) {
  // The array runs from age 2 to age 5, and youngest and oldest are indexes into it. Type 13 with
  // condition 703 writes 0, 703, 703, 703; type 11 fills the first entry only. Types not listed
  // start at age 4.
  const Field byAge[] = {ra::kCondition2, ra::kCondition3, ra::kCondition4, ra::kCondition5};
  int youngest = 0, oldest = 3;
  switch (plan.raceType) {
    case 11:
      youngest = oldest = 0;
      break;
    case 12:
      youngest = oldest = 1;
      break;
    case 13:
    case 18:
      youngest = 1;
      break;
    default:
      youngest = 2;
  }
  for (int i = 0; i < 4; ++i) {
    record.PutNumber(byAge[i], i >= youngest && i <= oldest ? plan.condition : 0);
  }
  record.PutNumber(ra::kConditionYoungest, plan.condition);
}

// Null when nobody has that arrival, as before the race is run. Ask for 1 or higher: 0 would match
// the first runner that didn't arrive.
const Runner* ByArrival(const RaceOutcome& race, int arrival) {
  for (const Runner& runner : race.runners) {
    if (runner.arrival == arrival) return &runner;
  }
  return nullptr;
}

// A negative pool index marks an outsider, which carries its own id and name; indexing the pool
// with it would read out of bounds.
std::string HorseId(const Runner& runner, const RecordSources& sources) {
  return runner.horse >= 0 ? sources.horses[runner.horse].id : runner.outsider.id;
}

std::string HorseName(const Runner& runner, const RecordSources& sources) {
  return runner.horse >= 0 ? sources.horses[runner.horse].name : runner.outsider.name;
}

// Runners that didn't start get filler in place of a number: dashes for code 1, asterisks for
// codes 2 and 3. Both are four characters, the same width as the odds.
std::string OddsText(const Runner& runner, int value) {
  if (runner.abnormality >= 1 && runner.abnormality <= 3) {
    return runner.abnormality == 1 ? "----" : "****";
  }
  return Digits(value, 4);
}

// Entry i starts at bet.pos + bet.stride * i and holds combination, amount and popularity back to
// back. Entries beyond bet.count are dropped, as they would run past the bet's block; slots
// without an entry aren't written here.
void PutBet(RecordBuffer& record, const hr::Bet& bet, const std::vector<PayoutEntry>& entries) {
  const int count = std::min(bet.count, static_cast<int>(entries.size()));
  for (int i = 0; i < count; ++i) {
    const int at = bet.pos + bet.stride * i;
    const PayoutEntry& entry = entries[static_cast<size_t>(i)];
    record.Put({at, bet.combinationLen}, entry.combination);
    record.PutNumber({at + bet.combinationLen, hr::kAmountLen}, entry.yen);
    // The cap keeps the popularity within its width: rank 1200 is written as 999 in a three-digit
    // field.
    record.PutNumber({at + bet.combinationLen + hr::kAmountLen, bet.popularityLen},
                     std::min(entry.popularity, bet.popularityLen == 2 ? 99 : 999));
  }
}

// Six counts of six digits each, side by side, so a set takes 36 bytes from blockStart + offset.
void PutCounts(RecordBuffer& record, int blockStart, int offset, const FinishCounts& counts) {
  for (int i = 0; i < 6; ++i) record.PutNumber({blockStart + offset + 6 * i, 6}, counts[size_t(i)]);
}

}  // namespace

// Writes the race itself: name, conditions, prizes and, for kinds with results, the going, laps
// and sectional times. Before the race those result fields hold 0, even if the outcome already has
// values.
std::string MakeRaRecord(const RaceContext& context, const RaceOutcome& race, char kind,
                         const std::string& created) {
  const RacePlan& plan = race.plan;
  const bool results = HasResults(kind);
  RecordBuffer record("RA", ra::kLength);
  PutHead<RaFields>(record, context, race, kind, created);
  record.PutNumber(ra::kWeekday, context.weekdayCode);
  record.PutNumber(ra::kSpecialNo, plan.specialNo);
  record.PutWide(ra::kName, plan.name);
  record.PutWide(ra::kSubName, "");
  record.PutWide(ra::kNameBracket, plan.bracket);
  record.Put(ra::kNameKind, plan.name.empty() ? "0" : "1");
  record.PutNumber(ra::kRunning, plan.running);
  record.Put(ra::kGrade, std::string(1, plan.grade));
  record.PutNumber(ra::kRaceType, plan.raceType);
  record.Put(ra::kSymbol, plan.symbol);
  record.PutNumber(ra::kWeightType, plan.weightType);
  PutConditions(record, plan);
  record.PutWide(ra::kConditionName, "");
  record.PutNumber(ra::kDistance, plan.distance);
  record.PutNumber(ra::kDistanceBefore, 0);
  record.PutNumber(ra::kTrack, plan.track);
  record.PutNumber(ra::kTrackBefore, 0);
  record.Put(ra::kCourseKind, plan.courseKind);
  // The first five shares equal those RunRace() pays to the runners. Change both together, or the
  // prizes in RA and SE records disagree. A winner's prize of 5000 gives 5000, 2000, 1250, 750,
  // 500, 0, 0.
  const int prizeShare[ra::kPrizeCount] = {100, 40, 25, 15, 10, 0, 0};
  for (int i = 0; i < ra::kPrizeCount; ++i) {
    record.PutNumber(Repeat(ra::kPrize, ra::kPrize.len, i), plan.prize * prizeShare[i] / 100);
  }
  record.Fill(ra::kPrizeBefore, '0');
  record.Fill(ra::kAddedPrize, '0');
  record.Fill(ra::kAddedPrizeBefore, '0');
  record.PutNumber(ra::kStartTime, plan.startTime);
  record.PutNumber(ra::kStartTimeBefore, 0);
  // Counts the whole field, including runners with codes 1-3; those are missing only from the
  // starters below.
  record.PutNumber(ra::kRegistered, static_cast<int>(race.runners.size()));
  record.PutNumber(ra::kStarters, results ? race.Starters() : 0);
  record.PutNumber(ra::kFinishers, results ? race.Finishers() : 0);
  record.PutNumber(ra::kWeather, results ? context.going.weather : 0);
  record.PutNumber(ra::kTurfGoing, results ? context.going.turf : 0);
  record.PutNumber(ra::kDirtGoing, results ? context.going.dirt : 0);
  // Laps beyond the race's distance are 0 in the array. A jump race has 0 in all of them and in
  // the sectional times, since RunRace() skips SetLaps() for it.
  for (int i = 0; i < ra::kLapCount; ++i) {
    record.PutNumber(Repeat(ra::kLaps, ra::kLaps.len, i), results ? race.laps[size_t(i)] : 0);
  }
  record.PutNumber(ra::kJumpMileTime, 0);
  record.PutNumber(ra::kFirst3F, results ? race.first3F : 0);
  record.PutNumber(ra::kFirst4F, results ? race.first4F : 0);
  record.PutNumber(ra::kLast3F, results ? race.last3F : 0);
  record.PutNumber(ra::kLast4F, results ? race.last4F : 0);
  record.Put(ra::kRecordUpdate, results && race.newRecord ? "2" : "0");
  return record.Bytes();
}

// Writes one runner's line. The runner must be an element of race.runners and not a copy, because
// the opponent is found by comparing addresses: a copy of the winner would be given itself as
// opponent.
std::string MakeSeRecord(const RaceContext& context, const RaceOutcome& race, const Runner& runner,
                         char kind, const std::string& created, const RecordSources& sources) {
  const bool results = HasResults(kind);
  // Kind '1' comes before the draw, so bracket and horse number stay 0; kind '2' has the numbers
  // but no results yet.
  const bool drawn = kind != '1';
  RecordBuffer record("SE", se::kLength);
  PutHead<SeFields>(record, context, race, kind, created);
  record.PutNumber(se::kBracket, drawn ? runner.bracket : 0);
  record.PutNumber(se::kHorseNo, drawn ? runner.horseNo : 0);
  record.Put(se::kHorseId, HorseId(runner, sources));
  record.PutWide(se::kHorseName, HorseName(runner, sources));
  record.PutNumber(se::kHorseSymbol, 0);
  // Null for an outsider; the sex, colour, age and trainer fields below then use the outsider's
  // own values or fixed ones.
  const Horse* horse = runner.horse >= 0 ? &sources.horses[runner.horse] : nullptr;
  record.PutNumber(se::kSex, horse ? horse->sex : runner.outsider.sex);
  record.PutNumber(se::kBreed, 1);
  record.PutNumber(se::kColour, horse ? horse->colour : 1);
  // A pool horse's age is worked out for sources.year, which therefore has to be the year of the
  // race.
  record.PutNumber(se::kAge, horse ? horse->Age(sources.year) : runner.outsider.age);
  if (horse) {
    const Trainer& trainer = sources.people.Trainers()[size_t(horse->trainer)];
    record.PutNumber(se::kStable, trainer.region);
    record.Put(se::kTrainerCode, trainer.code);
    record.PutWide(se::kTrainer, trainer.shortName);
  } else {
    // A course code starting with a letter, such as "C7", gives 4; one starting with a digit, such
    // as "44", gives 3. The code must not be empty.
    record.PutNumber(se::kStable, race.plan.courseCode[0] >= 'A' ? 4 : 3);
    record.Put(se::kTrainerCode, "00000");
    record.PutWide(se::kTrainer, "");
  }
  record.PutNumber(se::kOwnerCode, 0);
  record.PutWide(se::kOwner, "");
  record.PutNumber(se::kWeight, runner.weight);
  record.PutNumber(se::kWeightBefore, 0);
  record.PutNumber(se::kBlinkers, 0);
  // Checked apart from the horse, since horse and rider each have their own index.
  if (runner.jockey >= 0) {
    const Jockey& jockey = sources.people.Jockeys()[size_t(runner.jockey)];
    record.Put(se::kJockeyCode, jockey.code);
    record.PutWide(se::kJockey, jockey.shortName);
  } else {
    record.Put(se::kJockeyCode, runner.outsider.jockeyCode);
    record.PutWide(se::kJockey, runner.outsider.jockeyName);
  }
  record.PutNumber(se::kJockeyCodeBefore, 0);
  record.PutWide(se::kJockeyBefore, "");
  record.PutNumber(se::kApprentice, 0);
  record.PutNumber(se::kApprenticeBefore, 0);
  record.PutNumber(se::kBodyWeight, results ? runner.bodyWeight : 0);
  // The sign has its own field, blank when there is no change, and the amount is written without
  // one: -6 becomes "-" and 6.
  record.Put(se::kBodyWeightSign, !results || runner.bodyChange == 0 ? " "
                                  : runner.bodyChange > 0            ? "+"
                                                                     : "-");
  record.PutNumber(se::kBodyWeightChange, results ? std::abs(runner.bodyChange) : 0);
  record.PutNumber(se::kAbnormality, results ? runner.abnormality : 0);
  record.PutNumber(se::kArrival, results ? runner.arrival : 0);
  record.PutNumber(se::kFinish, results ? runner.finish : 0);
  record.PutNumber(se::kDeadHeat, results && runner.deadHeat ? 1 : 0);
  record.PutNumber(se::kDeadHeatCount, results && runner.deadHeat ? 1 : 0);
  record.Put(se::kTime, results ? TimeDigits(runner.time) : "0000");
  const bool corners = results && race.plan.track != 10;
  const int points = race.points;
  // Positions are stored by measuring point counted back from the finish, hence the index p - 1.
  // Points the race doesn't have give 0, as does the straight course, track 10.
  auto orderAt = [&](int p) { return corners && p <= points ? runner.order[size_t(p - 1)] : 0; };
  // Corners count forwards but points backwards: corner 4 is point 2, corner 3 is point 3, and
  // corners 2 and 1 are points 5 and 6. The first two corners need a race with at least seven
  // points.
  record.PutNumber(se::kCorner1, points >= 7 ? orderAt(6) : 0);
  record.PutNumber(se::kCorner2, points >= 7 ? orderAt(5) : 0);
  record.PutNumber(se::kCorner3, orderAt(3));
  record.PutNumber(se::kCorner4, orderAt(2));
  // Runners with codes 1-3 get 0 here, unlike in the O1 record, where they get filler characters.
  if (results && runner.Started()) {
    record.PutNumber(se::kWinOdds, runner.winOdds);
    record.PutNumber(se::kPopularity, runner.popularity);
  } else {
    record.PutNumber(se::kWinOdds, 0);
    record.PutNumber(se::kPopularity, 0);
  }
  record.PutNumber(se::kPrize, results ? runner.prize : 0);
  record.PutNumber(se::kAddedPrize, 0);
  record.PutNumber(se::kSpare1, 0);
  record.PutNumber(se::kSpare2, 0);
  record.PutNumber(se::kLast4F, results ? runner.last4F : 0);
  record.PutNumber(se::kLast3F, results ? runner.last3F : 0);
  // The opponent: the winner, or for the winner the runner in second.
  const Runner* winner = ByArrival(race, 1);
  const Runner* opponent = winner == &runner ? ByArrival(race, 2) : winner;
  // The opponent is null if nobody arrived, or for the winner when there is no second arrival; the
  // fields then stay blank or 0.
  if (results && opponent && runner.Arrived()) {
    record.Put(se::kOpponentId, HorseId(*opponent, sources));
    record.PutWide(se::kOpponentName, HorseName(*opponent, sources));
    // Negative only for the winner: 925 against 928 gives "-003", and the second runner gets
    // "+003". A dead heat for first gives "+000" to both. Larger gaps stop at 999 to fit three
    // digits.
    const int gap = runner.time - opponent->time;
    record.Put(se::kTimeGap, (gap < 0 ? "-" : "+") + Digits(std::min(std::abs(gap), 999), 3));
  } else {
    record.PutNumber(se::kOpponentId, 0);
    record.PutWide(se::kOpponentName, "");
    record.PutNumber(se::kTimeGap, 0);
  }
  record.PutNumber(se::kRecordUpdate, results && race.newRecord && runner.arrival == 1 ? 1 : 0);
  record.Fill(se::kMining, '0');
  record.PutNumber(se::kRunningStyle, results && runner.Arrived() ? runner.style : 0);
  return record.Bytes();
}

// Writes the payouts and refunds of a race that has been run. The kind only goes into the head
// here; starters and refunds are taken from the outcome whatever it says.
std::string MakeHrRecord(const RaceContext& context, const RaceOutcome& race,
                         const Payouts& payouts, char kind, const std::string& created) {
  RecordBuffer record("HR", hr::kLength);
  PutHead<HrFields>(record, context, race, kind, created);
  record.PutNumber(hr::kRegistered, static_cast<int>(race.runners.size()));
  record.PutNumber(hr::kStarters, race.Starters());
  record.Fill(hr::kFailedFlags, '0');
  record.Fill(hr::kSpecialFlags, '0');
  // One character per horse number, so horse 5 sets index 4. Numbers must be drawn first, because
  // a horseNo of 0 would index before the string.
  std::string refunds(hr::kRefundHorses.len, '0');
  bool anyRefund = false;
  for (const Runner& runner : race.runners) {
    if (!runner.Started()) {
      refunds[size_t(runner.horseNo - 1)] = '1';
      anyRefund = true;
    }
  }
  record.Fill(hr::kRefundFlags, anyRefund ? '1' : '0');
  record.Put(hr::kRefundHorses, refunds);
  record.Fill(hr::kRefundBrackets, '0');
  record.Fill(hr::kRefundSameBracket, '0');
  PutBet(record, hr::kWin, payouts.win);
  PutBet(record, hr::kPlace, payouts.place);
  PutBet(record, hr::kBracketQuinella, payouts.bracketQuinella);
  PutBet(record, hr::kQuinella, payouts.quinella);
  PutBet(record, hr::kQuinellaPlace, payouts.quinellaPlace);
  PutBet(record, hr::kExacta, payouts.exacta);
  PutBet(record, hr::kTrio, payouts.trio);
  PutBet(record, hr::kTrifecta, payouts.trifecta);
  return record.Bytes();
}

// Writes win and place odds. Each horse's slot follows from its number and not from its place in
// the vector, so numbers have to be drawn.
std::string MakeO1Record(const RaceContext& context, const RaceOutcome& race, char kind,
                         const std::string& created, const std::string& announced) {
  RecordBuffer record("O1", o1::kLength);
  PutHead<O1Fields>(record, context, race, kind, created);
  record.Put(o1::kAnnounced, announced);
  const int registered = static_cast<int>(race.runners.size());
  record.PutNumber(o1::kRegistered, registered);
  record.PutNumber(o1::kStarters, race.Starters());
  // The third flag is "7" from nine registered horses up, so eight horses give "770" and twelve
  // give "777". The last digit depends on the starters, so scratched horses can change it.
  record.Put(o1::kSaleFlags, std::string("77") + (registered >= 9 ? "7" : "0") +
                                 Digits(PlacesPaid(race.Starters()), 1));
  for (const Runner& runner : race.runners) {
    const int win = o1::kWinBlock + o1::kWinStride * (runner.horseNo - 1);
    record.PutNumber({win, 2}, runner.horseNo);
    record.Put({win + 2, 4}, OddsText(runner, runner.winOdds));
    // Same filler as in OddsText(), cut to the two characters of this field.
    record.Put({win + 6, 2}, runner.Started()          ? Digits(runner.popularity, 2)
                             : runner.abnormality == 1 ? "--"
                                                       : "**");
    // A place slot is 12 bytes: number 2, low odds 4, high odds 4, popularity 2. The popularity
    // repeats the one from the win slot.
    const int place = o1::kPlaceBlock + o1::kPlaceStride * (runner.horseNo - 1);
    record.PutNumber({place, 2}, runner.horseNo);
    record.Put({place + 2, 4}, OddsText(runner, runner.placeLow));
    record.Put({place + 6, 4}, OddsText(runner, runner.placeHigh));
    record.Put({place + 10, 2}, runner.Started() ? Digits(runner.popularity, 2) : "  ");
  }
  record.Fill(o1::kWinVotes, '0');
  record.Fill(o1::kPlaceVotes, '0');
  record.Fill(o1::kBracketVotes, '0');
  return record.Bytes();
}

// Writes a jockey's master data and three result blocks. jockey.trainer must be a valid index into
// people.Trainers(), as it is used without a check.
std::string MakeKsRecord(const Jockey& jockey, char kind, const std::string& created, int year,
                         const People& people) {
  RecordBuffer record("KS", ks::kLength);
  record.Put(ks::kDataKind, std::string(1, kind));
  record.Put(ks::kCreated, created);
  record.Put(ks::kCode, jockey.code);
  record.PutNumber(ks::kRetired, jockey.active ? 0 : 1);
  record.Put(ks::kLicensed, jockey.licensed);
  // Eight zeros keep the date field at its width while the jockey is active.
  record.Put(ks::kRetiredOn, jockey.active ? "00000000" : jockey.retiredOn);
  record.Put(ks::kBorn, jockey.born);
  record.PutWide(ks::kName, jockey.name);
  record.PutWide(ks::kShortName, jockey.shortName);
  record.PutNumber(ks::kSex, jockey.sex);
  record.PutNumber(ks::kLicence, jockey.jumps ? 1 : 2);
  record.PutNumber(ks::kApprentice, 0);
  record.PutNumber(ks::kStable, jockey.region);
  const Trainer& trainer = people.Trainers()[size_t(jockey.trainer)];
  record.Put(ks::kTrainerCode, trainer.code);
  record.PutWide(ks::kTrainer, trainer.shortName);
  const FinishCounts none{};
  // Each row is a block with flat counts first and jump counts second. The two yearly blocks take
  // their jump counts from the all-zero set; only the career block has both kinds.
  const FinishCounts* blocks[3][2] = {{&jockey.thisYear, &none},
                                      {&jockey.lastYear, &none},
                                      {&jockey.flatCareer, &jockey.jumpCareer}};
  // The career block covers no single year, so its year is 0.
  const int blockYears[3] = {year, year - 1, 0};
  for (int b = 0; b < 3; ++b) {
    const int start = ks::kResultBlock + ks::kResultBlockLen * b;
    // The block is zeroed before anything is written into it, so parts that get no value hold
    // zeros. Filling it later would wipe the year and the counts.
    record.Fill({start, ks::kResultBlockLen}, '0');
    record.PutNumber({start + ks::kBlockYear, 4}, blockYears[b]);
    PutCounts(record, start, ks::kBlockFlatCounts, *blocks[b][0]);
    PutCounts(record, start, ks::kBlockJumpCounts, *blocks[b][1]);
  }
  return record.Bytes();
}

// Writes one course record with its holder. Names and codes come from the CourseRecord itself, so
// no pool is needed. The date is split as in PutHead() and needs the same eight characters.
std::string MakeRcRecord(const CourseRecord& rc, char kind, const std::string& created) {
  // The parameter rc and the namespace rc coexist: a name before :: is never looked up as a
  // variable, so rc::kLength is the constant and rc.date the member.
  RecordBuffer record("RC", rc::kLength);
  record.Put(rc::kDataKind, std::string(1, kind));
  record.Put(rc::kCreated, created);
  record.PutNumber(rc::kRecordKind, 1);
  record.Put(rc::kYear, rc.date.substr(0, 4));
  record.Put(rc::kMonthDay, rc.date.substr(4, 4));
  record.PutNumber(rc::kCourse, rc.course);
  record.PutNumber(rc::kMeeting, rc.meeting);
  record.PutNumber(rc::kDay, rc.day);
  record.PutNumber(rc::kRaceNo, rc.raceNo);
  record.PutNumber(rc::kSpecialNo, 0);
  record.PutWide(rc::kName, rc.raceName);
  record.Put(rc::kGrade, std::string(1, rc.grade));
  record.PutNumber(rc::kRaceType, rc.raceType);
  record.PutNumber(rc::kDistance, rc.distance);
  record.PutNumber(rc::kTrack, rc.track);
  record.PutNumber(rc::kTimeKind, 2);
  record.Put(rc::kTime, TimeDigits(rc.tenths));
  record.PutNumber(rc::kWeather, rc.going.weather);
  record.PutNumber(rc::kTurfGoing, rc.going.turf);
  record.PutNumber(rc::kDirtGoing, rc.going.dirt);
  record.Put(rc::kHolderId, rc.horseId);
  record.PutWide(rc::kHolderName, rc.horseName);
  record.PutNumber(rc::kHolderSex, rc.sex);
  record.Put(rc::kHolderTrainerCode, rc.trainerCode);
  record.PutWide(rc::kHolderTrainer, rc.trainerName);
  record.PutNumber(rc::kHolderWeight, rc.weight);
  record.Put(rc::kHolderJockeyCode, rc.jockeyCode);
  record.PutWide(rc::kHolderJockey, rc.jockeyName);
  return record.Bytes();
}

}  // namespace kv::sample
