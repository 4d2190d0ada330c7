/*
 * Builds Shift-JIS names by joining random picks from fixed word tables, which are converted from
 * UTF-8 once and then shared. HorseName and PersonName draw until a candidate has an allowed
 * length and is not in the sets of names already given out. Lengths are counted as two bytes per
 * character, so the tables may hold full-width characters only.
 */
#include "sample/SampleNames.h"

#include <array>
#include <vector>

#include "platform/ShiftJis.h"

namespace kv::sample {
namespace {

// Two words can be too long together: フェニックス and シンフォニー make 12 characters, which HorseName
// rejects, while ブラック and ゴールド make 8 and pass.
constexpr const char* kWords[] = {
    "ブラック",     "ゴールド",   "シルバー",   "スター",     "ムーン",       "サン",
    "スカイ",       "ブルー",     "レッド",     "ホワイト",   "ローズ",       "ハート",
    "キング",       "クイーン",   "プリンス",   "ナイト",     "ドリーム",     "ウインド",
    "ストーム",     "サンダー",   "フラッシュ", "ライト",     "シャドウ",     "ファイア",
    "アイス",       "ロード",     "リバー",     "オーシャン", "フォレスト",   "ガーデン",
    "パレス",       "キャッスル", "タワー",     "ソード",     "アロー",       "ウイング",
    "フェザー",     "ダイヤ",     "パール",     "ルビー",     "エメラルド",   "クリスタル",
    "ミラクル",     "ラッキー",   "ハッピー",   "スマイル",   "ビクトリー",   "グローリー",
    "レジェンド",   "ヒーロー",   "ファントム", "スピリット", "ソウル",       "マジック",
    "ワンダー",     "メロディ",   "ハーモニー", "リズム",     "ダンス",       "ソング",
    "ストーリー",   "ロマン",     "ノヴァ",     "コメット",   "オーロラ",     "レインボー",
    "ブリーズ",     "ミスト",     "フロスト",   "スノー",     "サマー",       "ウインター",
    "オータム",     "モーニング", "イブニング", "トレジャー", "フォーチュン", "チャンス",
    "ホープ",       "フェイス",   "ブレイブ",   "ワイルド",   "スウィフト",   "ジェット",
    "ロケット",     "エース",     "ジョーカー", "バロン",     "デューク",     "カイザー",
    "エンペラー",   "シーザー",   "アトラス",   "タイタン",   "オリオン",     "ペガサス",
    "フェニックス", "ドラゴン",   "タイガー",   "ライオン",   "イーグル",     "ファルコン",
    "ホーク",       "ウルフ",     "パンサー",   "マーリン",   "セイル",       "アンカー",
    "コンパス",     "ベル",       "クラウン",   "ティアラ",   "リボン",       "シルク",
    "カメリア",     "サクラ",     "ツバキ",     "カエデ",     "ヤマト",       "ミヤビ",
    "アカツキ",     "ハヤテ",     "イナズマ",   "カゼ",       "ホシ",         "ソラ",
    "ウミ",         "ヒカリ",     "アサヒ",     "ボルト",     "ギャラクシー", "メテオ",
    "プラチナ",     "トパーズ",   "ジュエル",   "セレナーデ", "ラプソディ",   "ボレロ",
    "ワルツ",       "マーチ",     "ブーケ",     "リーフ",     "ブロッサム",   "アイリス",
    "リリー",       "ジャスミン", "ルージュ",   "ノワール",   "ヴェール",     "エトワール",
    "ソレイユ",     "ルーチェ",   "ステラ",     "ルナ",       "ソーレ",       "ベラ",
    "カーサ",       "ドルチェ",   "テソーロ",   "ヴィータ",   "アモーレ",     "フォルテ",
    "プレスト",     "アレグロ",   "カンタータ", "オペラ",     "シンフォニー", "キャロル",
    "エコー",       "ヴォイス",   "ビート",     "グルーヴ",   "ロック",       "ブルース",
    "ジャズ",       "サンバ",     "タンゴ",     "ルンバ"};

// Owner-style first parts that many real names carry.
constexpr const char* kCrowns[] = {
    "アキツ",   "ハルカ", "ミナト",   "トウカイ", "ニシノ",   "ヒガシ",     "キタノ",
    "ミナミ",   "マイネ", "サクセス", "エイシン", "タガノ",   "コスモ",     "ダノン",
    "サウス",   "ノース", "ロイヤル", "グランド", "スーパー", "ビッグ",     "リトル",
    "ミスター", "ミス",   "レディ",   "サー",     "ドクター", "キャプテン", "マスター"};

// An entry has one or two characters, so four of them plus a tail reach at most 4 * 2 + 1 = 9, the
// limit in HorseName.
constexpr const char* kSyllables[] = {
    "ア",   "イ",   "ウ",   "エ",   "オ",   "カ",   "キ",   "ク",  "ケ", "コ", "サ", "シ",
    "ス",   "セ",   "ソ",   "タ",   "チ",   "テ",   "ト",   "ナ",  "ニ", "ネ", "ノ", "ハ",
    "ヒ",   "フ",   "ホ",   "マ",   "ミ",   "ム",   "メ",   "モ",  "ヤ", "ユ", "ヨ", "ラ",
    "リ",   "ル",   "レ",   "ロ",   "ワ",   "ガ",   "ギ",   "グ",  "ゴ", "ザ", "ジ", "ズ",
    "ダ",   "デ",   "ド",   "バ",   "ビ",   "ブ",   "ベ",   "ボ",  "パ", "ピ", "プ", "ポ",
    "ティ", "ディ", "ファ", "フィ", "シャ", "ショ", "ジュ", "キャ"};
// ン and ー appear here and not in kSyllables, so a syllable name cannot begin with either.
constexpr const char* kSyllableTails[] = {"ン", "ー", "ス", "ト", "ル", "ア", "オ", "ナ"};

// A surname may have at most three characters: the short name holds four and needs at least one
// from the given name.
constexpr const char* kSurnames[] = {
    "佐藤", "鈴木",   "高橋", "田中", "渡辺", "伊藤", "山本", "中村", "小林", "加藤", "吉田",
    "山田", "佐々木", "山口", "松本", "井上", "木村", "林",   "斎藤", "清水", "山崎", "森",
    "池田", "橋本",   "阿部", "石川", "山下", "中島", "石井", "小川", "前田", "岡田", "長谷川",
    "藤田", "後藤",   "近藤", "村上", "遠藤", "青木", "坂本", "福田", "太田", "西村", "藤井",
    "金子", "岡本",   "藤原", "三浦", "中野", "中川", "原田", "松田", "竹内", "小野", "田村",
    "和田", "石田",   "森田", "上田", "原",   "内田", "柴田", "酒井", "宮崎", "横山", "高木",
    "安藤", "宮本",   "大野", "小島", "谷口", "工藤", "今井", "高田", "増田", "丸山", "杉山",
    "村田", "大塚",   "新井", "小山", "平野", "藤本", "河野", "上野", "野口", "武田", "松井",
    "千葉", "岩崎",   "菅原", "木下", "久保", "佐野", "野村", "松尾", "菊地", "杉本", "市川",
    "古川", "大西",   "島田", "水野", "桜井", "高野", "吉川", "山内", "西田", "飯田", "北村",
    "安田", "五十嵐", "川口", "平田", "関",   "中田", "服部", "岩田", "土屋", "本田", "辻",
    "樋口", "秋山",   "田口", "永井", "吉村", "川上", "石原", "大橋", "松岡", "馬場", "浜田",
    "森本", "星野",   "矢野", "浅野", "松下", "小池", "野田", "荒木", "大谷", "内藤", "松浦",
    "熊谷", "黒田",   "尾崎", "川村"};

constexpr const char* kGivenNames[] = {
    "豊",     "隆",   "健一", "翔",   "大輔", "雄一", "勇介", "裕二", "浩",   "誠",
    "康太",   "拓也", "達也", "和也", "直樹", "光",   "亮",   "慎吾", "秀樹", "智",
    "優",     "学",   "剛",   "修",   "博",   "進",   "純",   "聡",   "哲也", "洋平",
    "啓介",   "圭",   "悠",   "蓮",   "陸",   "颯太", "大地", "海斗", "将雅", "典弘",
    "幸四郎", "武史", "謙一", "勝己", "政人", "一馬", "晃",   "英明", "義則", "友一",
    "祐一",   "弘平", "亮太", "翼",   "駿",   "瑞生", "凌",   "琢磨", "伸也", "昌幸"};

std::string Sjis(const char* utf8) { return Utf8ToSjis(utf8); }

// N is deduced from the table, so entries can be added without keeping a count in step.
template <size_t N>
std::vector<std::string> SjisList(const char* const (&utf8)[N]) {
  std::vector<std::string> list;
  for (const char* text : utf8) list.push_back(Sjis(text));
  return list;
}

struct NameParts {
  std::vector<std::string> words = SjisList(kWords);
  std::vector<std::string> crowns = SjisList(kCrowns);
  std::vector<std::string> syllables = SjisList(kSyllables);
  std::vector<std::string> tails = SjisList(kSyllableTails);
  std::vector<std::string> surnames = SjisList(kSurnames);
  std::vector<std::string> givenNames = SjisList(kGivenNames);
};

const NameParts& Parts() {
  // Converted on the first call and kept until the program ends, so references into the lists stay
  // valid between calls.
  static const NameParts parts;
  return parts;
}

template <typename List>
const std::string& PickFrom(SampleRandom& random, const List& list) {
  return list[static_cast<size_t>(random.Below(static_cast<int>(list.size())))];
}

}  // namespace

int WideLength(const std::string& sjis) { return static_cast<int>(sjis.size() / 2); }

NameMaker::NameMaker(SampleRandom random) : m_random(random) {}

// Checks neither length nor repetition, and may pair a word with itself; HorseName does the
// checking.
std::string NameMaker::WordName() {
  const NameParts& parts = Parts();
  const int kind = m_random.Below(10);
  if (kind < 3) return PickFrom(m_random, parts.crowns) + PickFrom(m_random, parts.words);
  return PickFrom(m_random, parts.words) + PickFrom(m_random, parts.words);
}

std::string NameMaker::SyllableName() {
  const NameParts& parts = Parts();
  std::string name;
  const int count = m_random.Between(2, 4);
  for (int i = 0; i < count; ++i) name += PickFrom(m_random, parts.syllables);
  if (m_random.Chance(600)) name += PickFrom(m_random, parts.tails);
  return name;
}

std::string NameMaker::HorseName() {
  // There is no limit on attempts: the loop ends only when a name is accepted. Later attempts
  // change the recipe, so that a crowded set of names does not stall it.
  for (int attempt = 0;; ++attempt) {
    // From attempt 20 on only syllable names are tried, as they offer far more combinations than
    // the word pairs.
    std::string name = (attempt < 20 && m_random.Chance(600)) ? WordName() : SyllableName();
    // One more syllable opens up longer names once the shorter ones are mostly taken. It can push
    // a name past nine characters, which the length check then catches.
    if (attempt > 40) name += PickFrom(m_random, Parts().syllables);
    const int length = WideLength(name);
    if (length < 2 || length > 9) continue;
    // insert reports whether the name was new, so the test and the recording are one step.
    if (m_horseNames.insert(name).second) return name;
  }
}

NameMaker::Person NameMaker::PersonName() {
  const NameParts& parts = Parts();
  // The full-width blank in Shift-JIS, two bytes like the other characters, so WideLength stays
  // right for full names.
  const std::string blank = "\x81\x40";
  for (;;) {
    const std::string& surname = PickFrom(m_random, parts.surnames);
    const std::string& given = PickFrom(m_random, parts.givenNames);
    std::string full = surname + blank + given;
    if (m_fullNames.count(full)) continue;
    // Short names: the surname with as much of the given name as four characters allow.
    std::string shortName;
    // Each step adds one two-byte character and the shortest free form wins. 佐藤 健一 tries 佐藤健, then
    // 佐藤健一; 佐々木 健一 can only try 佐々木健, because the next form has five characters.
    for (size_t take = 2; take <= given.size(); take += 2) {
      std::string candidate = surname + given.substr(0, take);
      if (WideLength(candidate) > 4) break;
      if (!m_shortNames.count(candidate)) {
        shortName = candidate;
        break;
      }
    }
    // Every form that fits is taken, so another person is drawn. Nothing has been recorded yet,
    // and the full name remains free for a later call.
    if (shortName.empty()) continue;
    // Both sets are updated together, and only for a person who is returned.
    m_fullNames.insert(full);
    m_shortNames.insert(shortName);
    return {full, shortName};
  }
}

}  // namespace kv::sample
