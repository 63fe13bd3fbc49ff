#pragma once
#include <QFont>

namespace ui {

// The platform's system font in points (one point is one pixel here).
QFont systemFont(double size);
QFont boldSystemFont(double size);

// The client's Chinese UI font family and the family drawn in its place when
// the first is not installed.
inline constexpr const char* kClientFontFamily = "STHeitiSC-Light";
inline constexpr const char* kClientFontFallback = "Noto Sans CJK SC";

// Registers the fallbacks once; the font helpers call it themselves.
void installFontFallbacks();

}  // namespace ui
