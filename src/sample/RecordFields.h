#pragma once

// Field positions of the JV-Data records the sample writes, one table per record kind, in record
// order. Positions are 1-based byte positions, lengths are bytes; every record ends in CR LF, which
// the lengths include. Fields the program reads are marked "read"; the others are filled so that
// the records look like real deliveries, or left blank.

namespace kv::sample {

struct Field {
  int pos;
  int len;
};

// Race details ("RA").
namespace ra {
inline constexpr int kLength = 1272;
inline constexpr Field kRecordType{1, 2};      // read
inline constexpr Field kDataKind{3, 1};        // read: 1, 2 entries; 7 results; A local; B overseas
inline constexpr Field kCreated{4, 8};         // read: yyyymmdd
inline constexpr Field kYear{12, 4};           // read
inline constexpr Field kMonthDay{16, 4};       // read
inline constexpr Field kCourse{20, 2};         // read
inline constexpr Field kMeeting{22, 2};        // read
inline constexpr Field kDay{24, 2};            // read
inline constexpr Field kRaceNo{26, 2};         // read
inline constexpr Field kWeekday{28, 1};        // read: 1 Sat, 2 Sun, 3 holiday, 4-8 Mon-Fri
inline constexpr Field kSpecialNo{29, 4};      //
inline constexpr Field kName{33, 60};          // read
inline constexpr Field kSubName{93, 60};       //
inline constexpr Field kNameBracket{153, 60};  //
inline constexpr Field kShortName10{573, 20};  //
inline constexpr Field kShortName6{593, 12};   //
inline constexpr Field kShortName3{605, 6};    //
inline constexpr Field kNameKind{611, 1};      // read
inline constexpr Field kRunning{612, 3};       // edition of a graded race
inline constexpr Field kGrade{615, 1};         // read
inline constexpr Field kGradeBefore{616, 1};   //
inline constexpr Field kRaceType{617, 2};      // read
inline constexpr Field kSymbol{619, 3};        // read
inline constexpr Field kWeightType{622, 1};    // read
inline constexpr Field kCondition2{623, 3};    // age 2
inline constexpr Field kCondition3{626, 3};    // age 3
inline constexpr Field kCondition4{629, 3};    // age 4
inline constexpr Field kCondition5{632, 3};    // age 5 and up
inline constexpr Field kConditionYoungest{635, 3};  // read
inline constexpr Field kConditionName{638, 60};     //
inline constexpr Field kDistance{698, 4};           // read
inline constexpr Field kDistanceBefore{702, 4};     //
inline constexpr Field kTrack{706, 2};              // read
inline constexpr Field kTrackBefore{708, 2};        //
inline constexpr Field kCourseKind{710, 2};         // read: rail position A-D
inline constexpr Field kCourseKindBefore{712, 2};   //
inline constexpr Field kPrize{714, 8};              // 7 entries of 8 digits (100 yen)
inline constexpr int kPrizeCount = 7;
inline constexpr Field kPrizeBefore{770, 40};       //
inline constexpr Field kAddedPrize{810, 40};        //
inline constexpr Field kAddedPrizeBefore{850, 24};  //
inline constexpr Field kStartTime{874, 4};          // read: hhmm
inline constexpr Field kStartTimeBefore{878, 4};    //
inline constexpr Field kRegistered{882, 2};         // read
inline constexpr Field kStarters{884, 2};           //
inline constexpr Field kFinishers{886, 2};          //
inline constexpr Field kWeather{888, 1};            // read
inline constexpr Field kTurfGoing{889, 1};          // read
inline constexpr Field kDirtGoing{890, 1};          // read
inline constexpr Field kLaps{891, 3};               // read: 25 laps of 3 digits (tenths)
inline constexpr int kLapCount = 25;
inline constexpr Field kJumpMileTime{966, 4};   //
inline constexpr Field kFirst3F{970, 3};        // sum of the first three laps
inline constexpr Field kFirst4F{973, 3};        //
inline constexpr Field kLast3F{976, 3};         // sum of the last three laps
inline constexpr Field kLast4F{979, 3};         //
inline constexpr Field kCorners{982, 288};      //
inline constexpr Field kRecordUpdate{1270, 1};  // 2 = the race set a course record
}  // namespace ra

// Runner of a race ("SE").
namespace se {
inline constexpr int kLength = 555;
inline constexpr Field kRecordType{1, 2};          // read
inline constexpr Field kDataKind{3, 1};            // read
inline constexpr Field kCreated{4, 8};             // read
inline constexpr Field kYear{12, 4};               // read
inline constexpr Field kMonthDay{16, 4};           // read
inline constexpr Field kCourse{20, 2};             // read
inline constexpr Field kMeeting{22, 2};            // read
inline constexpr Field kDay{24, 2};                // read
inline constexpr Field kRaceNo{26, 2};             // read
inline constexpr Field kBracket{28, 1};            // read
inline constexpr Field kHorseNo{29, 2};            // read
inline constexpr Field kHorseId{31, 10};           // read: registration number
inline constexpr Field kHorseName{41, 36};         // read
inline constexpr Field kHorseSymbol{77, 2};        //
inline constexpr Field kSex{79, 1};                // 1 colt, 2 filly, 3 gelding
inline constexpr Field kBreed{80, 1};              //
inline constexpr Field kColour{81, 2};             //
inline constexpr Field kAge{83, 2};                //
inline constexpr Field kStable{85, 1};             // 1 Miho, 2 Ritto, 3 local, 4 overseas
inline constexpr Field kTrainerCode{86, 5};        //
inline constexpr Field kTrainer{91, 8};            // read: trainer short name
inline constexpr Field kOwnerCode{99, 6};          //
inline constexpr Field kOwner{105, 64};            //
inline constexpr Field kWeight{289, 3};            // carried weight, tenths of a kilogram
inline constexpr Field kWeightBefore{292, 3};      //
inline constexpr Field kBlinkers{295, 1};          //
inline constexpr Field kJockeyCode{297, 5};        // read
inline constexpr Field kJockeyCodeBefore{302, 5};  //
inline constexpr Field kJockey{307, 8};            // read: jockey short name
inline constexpr Field kJockeyBefore{315, 8};      //
inline constexpr Field kApprentice{323, 1};        //
inline constexpr Field kApprenticeBefore{324, 1};  //
inline constexpr Field kBodyWeight{325, 3};        //
inline constexpr Field kBodyWeightSign{328, 1};    //
inline constexpr Field kBodyWeightChange{329, 3};  //
inline constexpr Field kAbnormality{332,
                                    1};  // read: 0, 1-3 did not start, 4 stopped, 5 DQ, 6 remounted
inline constexpr Field kArrival{333, 2};        // read: order of crossing the line
inline constexpr Field kFinish{335, 2};         // read: final position
inline constexpr Field kDeadHeat{337, 1};       //
inline constexpr Field kDeadHeatCount{338, 1};  //
inline constexpr Field kTime{339, 4};           // read: minutes, seconds, tenths
inline constexpr Field kMargin{343, 3};         //
inline constexpr Field kMargin2{346, 3};        //
inline constexpr Field kMargin3{349, 3};        //
inline constexpr Field kCorner1{352, 2};        //
inline constexpr Field kCorner2{354, 2};        //
inline constexpr Field kCorner3{356, 2};        //
inline constexpr Field kCorner4{358, 2};        //
inline constexpr Field kWinOdds{360, 4};        // tenths
inline constexpr Field kPopularity{364, 2};     //
inline constexpr Field kPrize{366, 8};          // 100 yen
inline constexpr Field kAddedPrize{374, 8};     //
inline constexpr Field kSpare1{382, 3};         //
inline constexpr Field kSpare2{385, 3};         //
inline constexpr Field kLast4F{388, 3};         //
inline constexpr Field kLast3F{391, 3};         // read: tenths
inline constexpr Field kOpponentId{394, 10};    // winner, or second for the winner
inline constexpr Field kOpponentName{404, 36};  //
inline constexpr int kOpponentBlock = 46;       // three blocks from 394
inline constexpr Field kTimeGap{532, 4};        //
inline constexpr Field kRecordUpdate{536, 1};   //
inline constexpr Field kMining{537, 16};        //
inline constexpr Field kRunningStyle{553, 1};   // 1 front, 2 stalker, 3 mid, 4 closer
}  // namespace se

// Payouts of a race ("HR").
namespace hr {
inline constexpr int kLength = 719;
inline constexpr Field kRecordType{1, 2};  // read
inline constexpr Field kDataKind{3, 1};    // read: 1 flash, 2 final
inline constexpr Field kCreated{4, 8};
inline constexpr Field kYear{12, 4};
inline constexpr Field kMonthDay{16, 4};
inline constexpr Field kCourse{20, 2};
inline constexpr Field kMeeting{22, 2};
inline constexpr Field kDay{24, 2};
inline constexpr Field kRaceNo{26, 2};
inline constexpr Field kRegistered{28, 2};
inline constexpr Field kStarters{30, 2};
inline constexpr Field kFailedFlags{32, 9};
inline constexpr Field kSpecialFlags{41, 9};
inline constexpr Field kRefundFlags{50, 9};
inline constexpr Field kRefundHorses{59, 28};
inline constexpr Field kRefundBrackets{87, 8};
inline constexpr Field kRefundSameBracket{95, 8};

// One kind of bet: where its first entry starts, how many entries, the width of an entry and of
// its combination, amount (yen, 9 digits) and popularity fields.
struct Bet {
  int pos;
  int count;
  int stride;
  int combinationLen;
  int popularityLen;
};
inline constexpr Bet kWin{103, 3, 13, 2, 2};              // read
inline constexpr Bet kPlace{142, 5, 13, 2, 2};            // read
inline constexpr Bet kBracketQuinella{207, 3, 13, 2, 2};  // read
inline constexpr Bet kQuinella{246, 3, 16, 4, 3};         // read
inline constexpr Bet kQuinellaPlace{294, 7, 16, 4, 3};    // read
inline constexpr Bet kSpare{406, 3, 16, 4, 3};
inline constexpr Bet kExacta{454, 6, 16, 4, 3};    // read
inline constexpr Bet kTrio{550, 3, 18, 6, 3};      // read
inline constexpr Bet kTrifecta{604, 6, 19, 6, 4};  // read
inline constexpr int kAmountLen = 9;
}  // namespace hr

// Win and place odds ("O1").
namespace o1 {
inline constexpr int kLength = 962;
inline constexpr Field kRecordType{1, 2};  // read
inline constexpr Field kDataKind{3, 1};    // 1 intermediate, 4 final
inline constexpr Field kCreated{4, 8};
inline constexpr Field kYear{12, 4};       // read
inline constexpr Field kMonthDay{16, 4};   // read
inline constexpr Field kCourse{20, 2};     // read
inline constexpr Field kMeeting{22, 2};    // read
inline constexpr Field kDay{24, 2};        // read
inline constexpr Field kRaceNo{26, 2};     // read
inline constexpr Field kAnnounced{28, 8};  // read: MMDDhhmm; "00000000" for final odds
inline constexpr Field kRegistered{36, 2};
inline constexpr Field kStarters{38, 2};
inline constexpr Field kSaleFlags{40, 4};
// Win odds of horse number n: block at 44 + 8 (n - 1): horse number (2), odds (4, read), rank (2).
inline constexpr int kWinBlock = 44;
inline constexpr int kWinStride = 8;
// Place odds of horse number n: block at 268 + 12 (n - 1): horse number (2), lower (4, read),
// upper (4, read), rank (2).
inline constexpr int kPlaceBlock = 268;
inline constexpr int kPlaceStride = 12;
inline constexpr int kHorseSlots = 28;
inline constexpr Field kBracketBlock{604, 324};  // 36 bracket quinella odds, not sold here
inline constexpr Field kWinVotes{928, 11};
inline constexpr Field kPlaceVotes{939, 11};
inline constexpr Field kBracketVotes{950, 11};
}  // namespace o1

// Jockey ("KS").
namespace ks {
inline constexpr int kLength = 4173;
inline constexpr Field kRecordType{1, 2};  // read
inline constexpr Field kDataKind{3, 1};    // read: 1 new, 2 update
inline constexpr Field kCreated{4, 8};
inline constexpr Field kCode{12, 5};  // read
inline constexpr Field kRetired{17, 1};
inline constexpr Field kLicensed{18, 8};
inline constexpr Field kRetiredOn{26, 8};
inline constexpr Field kBorn{34, 8};
inline constexpr Field kName{42, 34};
inline constexpr Field kShortName{140, 8};  // the name runner records carry
inline constexpr Field kSex{228, 1};
inline constexpr Field kLicence{229, 1};
inline constexpr Field kApprentice{230, 1};
inline constexpr Field kStable{231, 1};
inline constexpr Field kTrainerCode{252, 5};
inline constexpr Field kTrainer{257, 8};
// Three result blocks of 1052 bytes from 1016: this year, last year, career. The career block is
// the record's last block; its flat-race finishes (1st, 2nd, 3rd, 4th, 5th, unplaced, six digits
// each) are read at 3164-3199.
inline constexpr int kResultBlock = 1016;
inline constexpr int kResultBlockLen = 1052;
inline constexpr int kBlockYear = 0;         // offset of the block's year (4)
inline constexpr int kBlockFlatPrize = 4;    // flat prize money (10)
inline constexpr int kBlockFlatCounts = 44;  // six counts of six digits
inline constexpr int kBlockJumpCounts = 80;  // six counts of six digits
}  // namespace ks

// Course record time ("RC").
namespace rc {
inline constexpr int kLength = 501;
inline constexpr Field kRecordType{1, 2};  // read
inline constexpr Field kDataKind{3, 1};    // read: 1 new, 2 update
inline constexpr Field kCreated{4, 8};
inline constexpr Field kRecordKind{12, 1};  // 1 course record
inline constexpr Field kYear{13, 4};
inline constexpr Field kMonthDay{17, 4};
inline constexpr Field kCourse{21, 2};  // read
inline constexpr Field kMeeting{23, 2};
inline constexpr Field kDay{25, 2};
inline constexpr Field kRaceNo{27, 2};
inline constexpr Field kSpecialNo{29, 4};
inline constexpr Field kName{33, 60};
inline constexpr Field kGrade{93, 1};
inline constexpr Field kRaceType{94, 2};
inline constexpr Field kDistance{96, 4};  // read
inline constexpr Field kTrack{100, 2};    // read
inline constexpr Field kTimeKind{102, 1};
inline constexpr Field kTime{103, 4};  // read: minutes, seconds, tenths
inline constexpr Field kWeather{107, 1};
inline constexpr Field kTurfGoing{108, 1};
inline constexpr Field kDirtGoing{109, 1};
// Up to three holders of 130 bytes from 110: registration number (10), name (36), symbol (2),
// sex (1), trainer code (5), trainer name (34), weight (3), jockey code (5), jockey name (34).
inline constexpr Field kHolderId{110, 10};
inline constexpr Field kHolderName{120, 36};
inline constexpr Field kHolderSex{158, 1};
inline constexpr Field kHolderTrainerCode{159, 5};
inline constexpr Field kHolderTrainer{164, 34};
inline constexpr Field kHolderWeight{198, 3};
inline constexpr Field kHolderJockeyCode{201, 5};
inline constexpr Field kHolderJockey{206, 34};
}  // namespace rc

// A field of a repeated block: entry `index` (0-based) of blocks `stride` bytes apart.
constexpr Field Repeat(Field first, int stride, int index) {
  return {first.pos + stride * index, first.len};
}

}  // namespace kv::sample
