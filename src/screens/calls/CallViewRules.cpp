/*
 * Computes where a call's two video pictures go; both functions are pure arithmetic on view and
 * video sizes.
 */
#include "screens/calls/CallViewRules.h"

#include <algorithm>

namespace screens {

CallRect CallVideoLayout::remote(double viewWidth, double viewHeight, double videoWidth, double videoHeight) {
  if (!(videoWidth > 0 && videoHeight > 0)) return {0, 0, viewWidth, viewHeight};
  // The largest rectangle of the video's aspect ratio inside the view.
  const double fit = std::min(viewWidth / videoWidth, viewHeight / videoHeight);
  const double fittedWidth = videoWidth * fit;
  const double fittedHeight = videoHeight * fit;
  // Example: view 375 x 667, video 640 x 480: fit 0.586 gives 375 x 281.25, wider than high, so
  // scale 2.37 gives 889 x 667 at x -257.
  const double scale = fittedWidth > fittedHeight ? viewHeight / fittedHeight : viewWidth / fittedWidth;
  const double width = fittedWidth * scale;
  const double height = fittedHeight * scale;
  return {(viewWidth - width) / 2, (viewHeight - height) / 2, width, height};
}

CallRect CallVideoLayout::local(double viewWidth, double viewHeight, double videoWidth, double videoHeight) {
  if (!(videoWidth != 0 && videoHeight > 0)) return {0, 0, viewWidth, viewHeight};
  // Example: a 375 x 667 view gives x 285, y 347, so the picture's bottom is at 467, which is 667
  // - 200.
  return {viewWidth - 90, viewHeight - 320, 90, 120};
}

}  // namespace screens
