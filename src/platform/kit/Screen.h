#pragma once
// The device's screen: a phone of 320×568 points or a tablet of 768×1024 points, both at scale 2. The
// kind is chosen per process (environment KESTROVAL_DEVICE=tablet) or per test (useTablet / usePhone).
#include "platform/graphics/Geometry.h"

namespace platform {

enum class UserInterfaceIdiom { Phone, Pad };

class Screen {
 public:
  static Screen& mainScreen();
  Rect bounds() const { return bounds_; }
  double scale() const { return scale_; }
  UserInterfaceIdiom idiom() const { return idiom_; }

  static void usePhone();
  static void useTablet();
  // Any size and scale (for odd tests).
  static void configure(UserInterfaceIdiom idiom, Size size, double scale);

 private:
  Screen();
  Rect bounds_;
  double scale_ = 2;
  UserInterfaceIdiom idiom_ = UserInterfaceIdiom::Phone;
};

}  // namespace platform
