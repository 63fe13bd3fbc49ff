#include "ui/Fonts.h"

#include <QStringList>

namespace ui {

namespace {
constexpr const char* kSystemFamily = "KorvexSystem";
constexpr const char* kEmojiFamily = "Noto Color Emoji";
}

void installFontFallbacks() {
  static const bool done = [] {
    // "KorvexSystem" names no real font: it stands for the platform's system
    // font and resolves to the first family installed. Emoji come from the
    // colour emoji font before DejaVu Sans, whose emoji are black and white.
    QFont::insertSubstitutions(kSystemFamily, {"Noto Sans CJK SC", "Noto Sans", kEmojiFamily, "DejaVu Sans"});
    QFont::insertSubstitutions(kClientFontFamily, {kClientFontFallback, "Noto Sans", kEmojiFamily, "DejaVu Sans"});
    return true;
  }();
  (void)done;
}

QFont systemFont(double size) {
  installFontFallbacks();
  QFont font(kSystemFamily);
  font.setPixelSize(std::max(1, static_cast<int>(size + 0.5)));
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

QFont boldSystemFont(double size) {
  QFont font = systemFont(size);
  font.setBold(true);
  return font;
}

}  // namespace ui
