/*
 * Turns fixed tables of the ten racecourses into the layouts that races are run over, each with a
 * record time in tenths of a second and a planning weight. The flat and jump lists are built on
 * first use and then looked up by index. Record times come from pace tables interpolated by
 * distance, then adjusted by course and track code, all in integer arithmetic.
 */
#include "sample/SampleCourses.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "sample/RecordBuffer.h"

namespace kv::sample {
namespace {

// Course, distance and track code of every flat layout the sample uses: the standard-time
// layouts, then a few long turf layouts that have no standard yet.
constexpr int kFlatKeys[][3] = {
    {1, 1000, 24},  {1, 1200, 17},  {1, 1500, 17},  {1, 1700, 24},  {1, 1800, 17},  {1, 2000, 17},
    {1, 2400, 24},  {1, 2600, 17},  {2, 1000, 17},  {2, 1000, 24},  {2, 1200, 17},  {2, 1700, 24},
    {2, 1800, 17},  {2, 2000, 17},  {2, 2400, 24},  {2, 2600, 17},  {3, 1000, 17},  {3, 1000, 24},
    {3, 1150, 24},  {3, 1200, 17},  {3, 1700, 17},  {3, 1700, 24},  {3, 1800, 17},  {3, 2000, 17},
    {3, 2400, 24},  {3, 2600, 17},  {4, 1000, 10},  {4, 1200, 11},  {4, 1200, 23},  {4, 1400, 11},
    {4, 1600, 12},  {4, 1800, 12},  {4, 1800, 23},  {4, 2000, 11},  {4, 2000, 12},  {4, 2200, 11},
    {4, 2400, 11},  {4, 2500, 23},  {5, 1300, 23},  {5, 1400, 11},  {5, 1400, 23},  {5, 1600, 11},
    {5, 1600, 23},  {5, 1800, 11},  {5, 2000, 11},  {5, 2100, 23},  {5, 2300, 11},  {5, 2400, 11},
    {5, 2400, 23},  {5, 2500, 11},  {5, 3400, 11},  {6, 1200, 18},  {6, 1200, 24},  {6, 1600, 18},
    {6, 1800, 17},  {6, 1800, 24},  {6, 2000, 17},  {6, 2200, 18},  {6, 2400, 24},  {6, 2500, 17},
    {6, 2500, 24},  {6, 3600, 21},  {7, 1200, 11},  {7, 1200, 23},  {7, 1400, 11},  {7, 1400, 23},
    {7, 1600, 11},  {7, 1800, 23},  {7, 1900, 23},  {7, 2000, 11},  {7, 2200, 11},  {7, 2500, 23},
    {8, 1200, 17},  {8, 1200, 24},  {8, 1400, 17},  {8, 1400, 18},  {8, 1400, 24},  {8, 1600, 17},
    {8, 1600, 18},  {8, 1800, 18},  {8, 1800, 24},  {8, 1900, 24},  {8, 2000, 17},  {8, 2200, 18},
    {8, 2400, 18},  {8, 3000, 18},  {8, 3200, 18},  {9, 1200, 17},  {9, 1200, 24},  {9, 1400, 17},
    {9, 1400, 24},  {9, 1600, 18},  {9, 1800, 18},  {9, 1800, 24},  {9, 2000, 17},  {9, 2000, 24},
    {9, 2200, 17},  {9, 2400, 18},  {9, 3000, 17},  {10, 1000, 24}, {10, 1200, 17}, {10, 1700, 17},
    {10, 1700, 24}, {10, 1800, 17}, {10, 2000, 17}, {10, 2400, 24}, {10, 2600, 17}, {7, 3000, 11},
    {9, 2600, 18},  {9, 3200, 20}};

constexpr int kJumpKeys[][3] = {{3, 2750, 54}, {3, 3380, 54}, {4, 2850, 53},  {4, 3250, 53},
                                {5, 3000, 51}, {5, 3110, 51}, {6, 2880, 52},  {6, 3200, 55},
                                {6, 4100, 55}, {6, 4250, 55}, {7, 3000, 54},  {7, 3300, 54},
                                {8, 2910, 53}, {8, 3170, 53}, {8, 3930, 56},  {9, 2970, 54},
                                {9, 3140, 54}, {9, 3900, 57}, {10, 2860, 53}, {10, 3390, 58}};

// Course() finds a row by position, code minus one, so the rows must stay in code order without
// gaps. A row with fewer than ten place names would end in null pointers.
const CourseInfo kCourses[] = {
    {1,
     "札幌",
     0,
     false,
     {"藻岩山", "大倉山", "羊ヶ丘", "手稲", "定山渓", "支笏湖", "積丹", "富良野", "阿寒湖",
      "知床"}},
    {2,
     "函館",
     0,
     false,
     {"湯の川", "駒ヶ岳", "大沼", "松前", "恵山", "五稜郭", "奥尻", "北斗", "横津岳", "木古内"}},
    {3,
     "福島",
     1,
     true,
     {"安達太良", "猪苗代", "吾妻小富士", "磐梯山", "阿武隈", "信夫山", "会津", "飯坂温泉", "岩代",
      "南相馬"}},
    {4,
     "新潟",
     1,
     true,
     {"佐渡", "弥彦", "月岡温泉", "瓢湖", "信濃川", "妙高", "越後", "寺泊", "魚沼", "村上"}},
    {5,
     "東京",
     1,
     true,
     {"府中", "八王子", "多摩川", "調布", "立川", "青梅", "秩父", "丹沢", "西湖", "奥多摩"}},
    {6,
     "中山",
     1,
     true,
     {"房総", "習志野", "船橋", "鎌ケ谷", "館山", "九十九里", "印旛沼", "佐倉", "犬吠埼", "勝浦"}},
    {7,
     "中京",
     2,
     true,
     {"熱田", "瀬戸", "豊明", "犬山", "長良川", "鈴鹿", "岡崎", "知多", "桶狭間", "御在所"}},
    {8,
     "京都",
     2,
     true,
     {"鴨川", "北山", "嵐山", "宇治川", "比叡", "大原", "鞍馬", "伏見", "桂川", "御室"}},
    {9,
     "阪神",
     2,
     true,
     {"武庫川", "甲南", "須磨", "六甲", "芦屋川", "西宮", "明石", "加古川", "三木", "夙川"}},
    {10,
     "小倉",
     2,
     true,
     {"皿倉山", "門司", "玄界灘", "筑後川", "響灘", "由布院", "英彦山", "関門橋", "壇之浦",
      "宮崎"}},
};

// The points of a table must rise strictly in distance, because SpeedAt takes the first point at
// or beyond the distance and divides by the gap to the one before.
struct SpeedPoint {
  int distance;
  int millimetresPerSecond;
};

// Record pace by distance, from the standing records of the ten courses.
constexpr SpeedPoint kTurfSpeed[] = {{1000, 18620}, {1200, 18000}, {1400, 17800}, {1600, 17680},
                                     {1800, 17450}, {2000, 17230}, {2200, 16950}, {2400, 17070},
                                     {2600, 16800}, {3000, 16500}, {3600, 16150}};
constexpr SpeedPoint kDirtSpeed[] = {{1000, 17550}, {1200, 17500}, {1400, 17200}, {1600, 17150},
                                     {1700, 16950}, {1800, 16750}, {1900, 16600}, {2000, 16500},
                                     {2100, 16400}, {2400, 16150}, {2500, 16050}};

// How much slower than the pace table a course's records are, per mille: the western Hokkaido
// grass, tight turns.
constexpr int kTurfSlowness[] = {0, 12, 12, 4, -2, 0, 6, 5, 1, 2, -2};
// Both slowness tables are indexed by course code, with entry 0 for courses outside 1 to 10. A
// negative entry, as for turf at courses 4 and 10, makes the records faster.
constexpr int kDirtSlowness[] = {0, 5, 5, 3, 3, 0, 4, 4, 0, 2, 2};

// Interpolates linearly between neighbouring points and holds the end speeds outside the table.
// Turf over 1500 lies halfway between 17800 at 1400 and 17680 at 1600, which gives 17740.
template <size_t N>
int SpeedAt(const SpeedPoint (&table)[N], int distance) {
  if (distance <= table[0].distance) return table[0].millimetresPerSecond;
  for (size_t i = 1; i < N; ++i) {
    if (distance <= table[i].distance) {
      const SpeedPoint& a = table[i - 1];
      const SpeedPoint& b = table[i];
      return a.millimetresPerSecond + (b.millimetresPerSecond - a.millimetresPerSecond) *
                                          (distance - a.distance) / (b.distance - a.distance);
    }
  }
  return table[N - 1].millimetresPerSecond;
}

// Metres times 10000 over millimetres per second gives tenths of a second, rounded down: course 5,
// 1600 on track 11 has slowness 0, so 16000000 / 17680 gives 904, or 90.4 seconds. The course
// indexes the tables unchecked and must be 0 to 10.
int FlatRecord(int course, int distance, int track) {
  const bool turf = IsTurf(track);
  int speed = turf ? SpeedAt(kTurfSpeed, distance) : SpeedAt(kDirtSpeed, distance);
  int slowness = turf ? kTurfSlowness[course] : kDirtSlowness[course];
  if (track == 12 || track == 18) slowness -= 3;  // outer loops have wider turns
  if (track == 10) slowness -= 6;                 // no turn at all
  // Course 4, 1000 on track 10 has slowness -2 - 6 = -8, so 18620 becomes 18620000 / 992 = 18770.
  speed = speed * 1000 / (1000 + slowness);
  return distance * 10000 / speed;
}

// The pace falls by 0.4 mm/s for each metre beyond 2800. For 3380 the speed is 15400 - 232 = 15168
// and the record 2228 tenths.
int JumpRecord(int distance) {
  const int speed = 15400 - (distance - 2800) * 4 / 10;
  return distance * 10000 / speed;
}

// Share of races by distance band, per mille, for turf and dirt.
int BandWeight(int distance, bool turf) {
  if (turf) {
    if (distance <= 1400) return 320;
    if (distance <= 1800) return 380;
    if (distance <= 2400) return 270;
    return 30;
  }
  if (distance <= 1300) return 400;
  if (distance <= 1500) return 220;
  if (distance <= 2000) return 340;
  return 40;
}

// The limits repeat those of BandWeight, row 0 for dirt and row 1 for turf. Change both together,
// or MakeFlatLayouts divides one band's share by the layout count of another. A distance equal to
// a limit stays in the shorter band.
int BandOf(int distance, bool turf) {
  const int limits[2][3] = {{1300, 1500, 2000}, {1400, 1800, 2400}};
  int band = 0;
  while (band < 3 && distance > limits[turf ? 1 : 0][band]) ++band;
  return band;
}

std::vector<Layout> MakeFlatLayouts() {
  std::vector<Layout> layouts;
  for (const auto& key : kFlatKeys) {
    layouts.push_back({key[0], key[1], key[2], FlatRecord(key[0], key[1], key[2]), 0});
  }
  // A band's share is split among the course's layouts of that band and surface.
  for (Layout& layout : layouts) {
    const bool turf = IsTurf(layout.track);
    const int band = BandOf(layout.distance, turf);
    // The count includes the layout itself, so the division below never meets zero.
    const auto same = std::count_if(layouts.begin(), layouts.end(), [&](const Layout& other) {
      return other.course == layout.course && IsTurf(other.track) == turf &&
             BandOf(other.distance, turf) == band;
    });
    // The factor 10 keeps a digit that integer division would drop. Course 5 has two turf layouts
    // over 1400 and up to 1800, so each gets 380 * 10 / 2 = 1900.
    layout.weight = BandWeight(layout.distance, turf) * 10 / static_cast<int>(same);
  }
  // Fixed-width keys sort as text in numeric order, which moves the long layouts at the end of
  // kFlatKeys in among their courses.
  std::sort(layouts.begin(), layouts.end(), [](const Layout& a, const Layout& b) {
    return CourseKeyText(a.course, a.distance, a.track) <
           CourseKeyText(b.course, b.distance, b.track);
  });
  return layouts;
}

std::vector<Layout> MakeJumpLayouts() {
  std::vector<Layout> layouts;
  for (const auto& key : kJumpKeys) {
    layouts.push_back({key[0], key[1], key[2], JumpRecord(key[1]), 10});
  }
  return layouts;
}

// The track must match too, since course and distance are not unique: course 8 has 1400 on tracks
// 17, 18 and 24.
template <typename Layouts>
int FindLayout(const Layouts& layouts, int course, int distance, int track) {
  for (size_t i = 0; i < layouts.size(); ++i) {
    const Layout& layout = layouts[i];
    if (layout.course == course && layout.distance == distance && layout.track == track) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

// Jump codes are tested first because IsTurf is false for them and they would come out as dirt.
Surface SurfaceOf(int track) {
  if (track >= 51) return Surface::Jump;
  return IsTurf(track) ? Surface::Turf : Surface::Dirt;
}

bool IsTurf(int track) { return track >= 10 && track <= 22; }

const CourseInfo& Course(int code) {
  if (code < 1 || code > 10) throw std::logic_error("no JRA course " + std::to_string(code));
  return kCourses[code - 1];
}

// The list never changes after the first call, so references and indexes into it stay valid.
const std::vector<Layout>& FlatLayouts() {
  static const std::vector<Layout> layouts = MakeFlatLayouts();
  return layouts;
}

const std::vector<Layout>& JumpLayouts() {
  static const std::vector<Layout> layouts = MakeJumpLayouts();
  return layouts;
}

// Other course codes fall back to entry 0, which adds no slowness, so only distance and track code
// count. The layout need not be in kFlatKeys.
int StandardRecord(int course, int distance, int track) {
  return FlatRecord(course >= 1 && course <= 10 ? course : 0, distance, track);
}

int FindFlatLayout(int course, int distance, int track) {
  return FindLayout(FlatLayouts(), course, distance, track);
}

int FindJumpLayout(int course, int distance, int track) {
  return FindLayout(JumpLayouts(), course, distance, track);
}

std::string CourseKeyText(int course, int distance, int track) {
  return Digits(course, 2) + Digits(distance, 4) + Digits(track, 2);
}

int MeasuringPoints(int distance) {
  if (distance <= 1400) return 4;
  if (distance <= 2000) return 7;
  return 13;
}

}  // namespace kv::sample
