#pragma once

#include <cstdint>
#include <string>

#include "base/Records.h"
#include "card/CardCellStyle.h"

namespace kv {

// The texts and colours of the race card's caption and header panels, and of the main window's
// second status panel while the card is active: pure functions of the race (UTF-8 out).

struct CardInfo {
  std::string Caption;  // "2019福島2回7日11Ｒ 福島テレビＯＰ"; abroad "2019レース名（国）"
  std::string Surface;       // "芝 1800 (A)"
  uint32_t SurfaceRgb = 0;   // turf, dirt or silver
  std::string Conditions;    // condition, race type, symbols, weight rule, grade
  std::string StartTime;     // "15:45発走"
  bool OddsEnabled = false;  // false for a race whose runners are not drawn yet (data kind 1)
};
CardInfo CardInfoOf(const MeetingRace& race);

// The main window's second status panel while the card is active: course, surface letter and
// distance, condition ("福島 芝1800  1勝クラス").
std::string CardStatusText(const MeetingRace& race);

// The going panel of a race whose results are stored: "良" 1, "稍" 2, "重" 3, "不" 4; hidden
// (Visible false) for 0 and any other code.
struct GoingPanel {
  bool Visible = false;
  std::string Text;
  enum class Colour : uint8_t { Light3D, InactiveCaptionGradient, Rgb } Role = Colour::Rgb;
  uint32_t Rgb = 0;
};
GoingPanel GoingPanelOf(int going);

}  // namespace kv
