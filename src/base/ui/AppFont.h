#pragma once

#include <QFont>

namespace kv {

// The program's font: "ＭＳ Ｐゴシック" at 12 pixels where it exists, else the first installed
// Japanese gothic (IPA, Noto CJK, VL, Takao), so that every Japanese text renders with glyphs.
QFont ProgramFont();

}  // namespace kv
