#include "data/AffineTransform.h"

#include <cmath>

namespace data {

namespace {
// cos and sin of quarter turns come out as 6e-17 instead of 0; pictures
// turned by them must land on whole pixels.
double snapped(double v) {
  const double r = std::round(v);
  return std::abs(v - r) < 1e-12 ? r : v;
}
}  // namespace

AffineTransform AffineTransform::rotation(double radians) {
  const double c = snapped(std::cos(radians)), s = snapped(std::sin(radians));
  return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::then(const AffineTransform& n) const {
  return {n.a * a + n.c * b, n.b * a + n.d * b,          n.a * c + n.c * d,
          n.b * c + n.d * d, n.a * tx + n.c * ty + n.tx, n.b * tx + n.d * ty + n.ty};
}

}  // namespace data
