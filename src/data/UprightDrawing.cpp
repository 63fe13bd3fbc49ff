#include "data/UprightDrawing.h"

#include <numbers>

namespace data {

std::optional<UprightDrawing> uprightDrawing(int o, int width, int height) {
  if (o < 0 || o > 7) return std::nullopt;
  const double W = width, H = height, pi = std::numbers::pi;
  using T = AffineTransform;
  // The turn for each orientation, in the drawing plane (y up), applied
  // right to left as the platform builds it: the last step named goes first.
  T turn;
  switch (o) {
    case 1:
      turn = T::rotation(pi).then(T::translation(W, H));
      break;
    case 2:
      turn = T::rotation(3 * pi / 2).then(T::translation(0, W));
      break;
    case 3:
      turn = T::rotation(pi / 2).then(T::translation(H, 0));
      break;
    case 4:
      turn = T::scaling(-1, 1).then(T::translation(W, 0));
      break;
    case 5:
      turn = T::scaling(1, -1).then(T::translation(0, H));
      break;
    case 6:
      turn = T::rotation(3 * pi / 2).then(T::scaling(-1, 1)).then(T::translation(H, W));
      break;
    case 7:
      turn = T::rotation(pi / 2).then(T::scaling(-1, 1));
      break;
    default:
      break;
  }
  const bool sideways = o == 2 || o == 3 || o == 6 || o == 7;
  const double canvasHeight = sideways ? W : H;
  // The canvas's own flip into the drawing plane: left and right are
  // mirrored across x, every other orientation across y by the canvas's
  // height (the two mirrored sideways ones have a canvas W high, not H).
  const T flip = (o == 2 || o == 3) ? T::translation(-H, 0).then(T::scaling(-1, 1))
                                    : T::translation(0, -canvasHeight).then(T::scaling(1, -1));
  // The bitmap is drawn into (0, 0, W, H) of the plane with its top row at
  // the top (y = H).
  const T drawn = T::scaling(1, -1).then(T::translation(0, H));
  UprightDrawing result;
  result.bitmapToCanvas = drawn.then(turn).then(flip);
  result.canvasWidth = sideways ? height : width;
  result.canvasHeight = sideways ? width : height;
  return result;
}

}  // namespace data
