#pragma once

namespace data {

// A 2-D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty), the
// platform's affine transform.
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static AffineTransform scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Counter-clockwise in a y-up plane; multiples of a quarter turn are exact.
  static AffineTransform rotation(double radians);

  // This map followed by `next`.
  AffineTransform then(const AffineTransform& next) const;
  double x(double px, double py) const { return a * px + c * py + tx; }
  double y(double px, double py) const { return b * px + d * py + ty; }

  bool operator==(const AffineTransform&) const = default;
};

}  // namespace data
