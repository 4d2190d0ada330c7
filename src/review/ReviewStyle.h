#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// How the review windows paint one grid cell or mark, decided by the core and only carried out
// by the widgets. A missing colour means the widget's own: the grid colour for a background,
// the button-text colour for a text.

struct PaintColour {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const PaintColour&, const PaintColour&) = default;
};

enum class ReviewAlign { Left, Centre, Right };

struct ReviewCellStyle {
  std::optional<PaintColour> background;
  std::optional<PaintColour> text;
  ReviewAlign align = ReviewAlign::Right;
  // The text is drawn in the grid colour, so it cannot be seen (a course key with an unknown
  // surface).
  bool textHidden = false;
  friend bool operator==(const ReviewCellStyle&, const ReviewCellStyle&) = default;
};

inline constexpr PaintColour kHeaderColour{127, 217, 223};
inline constexpr PaintColour kGreyColour{128, 128, 128};
inline constexpr PaintColour kWhiteColour{255, 255, 255};
inline constexpr PaintColour kYellowColour{255, 255, 0};
inline constexpr PaintColour kAquaColour{0, 255, 255};
inline constexpr PaintColour kRedColour{255, 0, 0};
inline constexpr PaintColour kBlackColour{0, 0, 0};
inline constexpr PaintColour kStrongColour{240, 128, 128};
inline constexpr PaintColour kKhakiColour{240, 230, 140};

// The colour of a bracket number (1-8); nullopt for any other number.
std::optional<PaintColour> ReviewBracketColour(int waku);

// A horse or race name for a person: the Shift-JIS bytes as UTF-8 with every half- and
// full-width blank removed.
std::string NameWithoutBlanks(std::string_view sjis);

// The surfaces the review windows compare: turf 10-22, dirt 23-26 and 29.
enum class RaceSurface { Turf, Dirt, Other };
RaceSurface RaceSurfaceOf(int32_t trackCode);

}  // namespace kv
