#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/CurrencyFormat.h"
#include "card/RealTime.h"

namespace kv {

// What the payout flash window ("払い戻し 速報", PayoutFlashBox) shows for a card's flash state:
// either a message or the payout panel with eight value labels, and the width W of the value
// labels. The window paints exactly this; it decides nothing itself. Texts are UTF-8 with CR LF
// breaks.

// Value-label width the window starts with; widened to 351 for three trio or three or more
// trifecta entries and to 392 for seven quinella-place entries, never narrowed again.
inline constexpr int kPayoutBaseWidth = 291;
inline constexpr int kPayoutTrioWidth = 351;
inline constexpr int kPayoutQuinellaPlaceWidth = 392;

// The bet types in label order: win, place, bracket quinella, quinella, quinella place, exacta,
// trio, trifecta.
inline constexpr int kPayoutLabelCount = 8;
inline constexpr std::array<std::string_view, kPayoutLabelCount> kPayoutCaptions{
    "単 勝", "複 勝", "枠 連", "馬 連", "ワイド", "馬 単", "三連複", "三連単"};

struct PayoutFlashContent {
  bool panelShown = false;
  std::string message;                                // shown when the panel is hidden
  std::array<std::string, kPayoutLabelCount> labels;  // filled when the panel is shown
  int width = kPayoutBaseWidth;                       // W after this showing
};

// The window's content for `state`, on `today` (yyyymmdd), with the W of the last showing:
//   FlashOpenResult -1: "まだ提供されていません" up to 6 days after the race date (FlashKey's
//     first 8 characters), "提供が終了していると思われます" later;
//   -301..-399 authentication, -401..-499 JV-Link or server, -504 maintenance: the message with
//     "Code: " and the result; any other failure: "JVRTOpenエラー:" and the result;
//   0: the payout panel when the read met only odds and payout files and a payout record of the
//     FlashKey race was received, otherwise "このレースの情報は表示できません".
PayoutFlashContent PayoutFlash(const FlashState& state, std::string_view today, int width,
                               const CurrencyFormat& currency);

// An amount of yen in the locale's currency form without decimals ("¥1,230"), before padding.
std::string CurrencyText(long long yen, const CurrencyFormat& currency);

// The window's geometry for a value width W (client area 251 high, panel 208 high at (7, 7)).
struct PayoutFlashGeometry {
  int valueWidth;   // W
  int panelWidth;   // W + 87
  int clientWidth;  // W + 100
  int okLeft;       // client width / 2 - 35 (the "OK" button is 70 x 23 at top 222)
};
PayoutFlashGeometry PayoutFlashLayout(int width);

// Positions inside the payout panel, in label order: captions at left 20 (36 x 12), value labels
// at left 75, W wide; the two-line labels (place, quinella place, exacta, trifecta) 24 high.
inline constexpr std::array<int, kPayoutLabelCount> kPayoutCaptionTops{12,  36,  60,  84,
                                                                       107, 133, 156, 180};
inline constexpr std::array<int, kPayoutLabelCount> kPayoutValueTops{12,  30,  60,  84,
                                                                     101, 127, 156, 174};
inline constexpr std::array<int, kPayoutLabelCount> kPayoutValueHeights{12, 24, 12, 12,
                                                                        24, 24, 12, 24};

}  // namespace kv
