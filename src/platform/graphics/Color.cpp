#include "platform/graphics/Color.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
double clamp01(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }
bool near(double a, double b) { return std::fabs(a - b) < 1e-9; }
}  // namespace

Color::Color(double red, double green, double blue, double alpha)
    : r_(clamp01(red)), g_(clamp01(green)), b_(clamp01(blue)), a_(clamp01(alpha)) {}

Color Color::fromRGB255(int red, int green, int blue, double alpha) {
  return {red / 255.0, green / 255.0, blue / 255.0, alpha};
}

Color Color::colorWithPatternImage(std::shared_ptr<const Image> image) {
  Color c(0, 0, 0, 1);
  c.pattern_ = std::move(image);
  return c;
}

Color Color::colorWithAlphaComponent(double alpha) const {
  Color c = *this;
  c.a_ = clamp01(alpha);
  return c;
}

bool Color::operator==(const Color& o) const {
  return pattern_ == o.pattern_ && near(r_, o.r_) && near(g_, o.g_) && near(b_, o.b_) && near(a_, o.a_);
}

}  // namespace platform
