#pragma once
#include <QRect>
#include <QSize>

namespace ui {

// The phone the screens were drawn for: a fixed 320 x 568 point window whose
// points are the desktop's pixels. The system version decides the few look
// branches the screens take ("7 or later" is the look this client draws).
namespace Device {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 568;
inline constexpr int kStatusBarHeight = 20;
inline constexpr int kNavigationBarHeight = 44;
inline constexpr int kTabBarHeight = 49;

inline QSize mainScreenSize() { return {kScreenWidth, kScreenHeight}; }
inline QRect mainScreenBounds() { return {0, 0, kScreenWidth, kScreenHeight}; }
// Pixels per point of the bitmaps the kit draws into (the images' own art is
// made at twice the point size).
double mainScreenScale();

double systemVersion();
void setSystemVersion(double version);
// Version 7 or later.
bool isOSSeven();

}  // namespace Device
}  // namespace ui
