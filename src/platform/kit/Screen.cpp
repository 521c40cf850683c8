#include "platform/kit/Screen.h"

#include <cstdlib>
#include <string>

#include "platform/graphics/Image.h"

namespace platform {

Screen::Screen() {
  const char* device = std::getenv("KESTROVAL_DEVICE");
  if (device && std::string(device) == "tablet") {
    idiom_ = UserInterfaceIdiom::Pad;
    bounds_ = Rect(0, 0, 768, 1024);
  } else {
    bounds_ = Rect(0, 0, 320, 568);
  }
  Image::setPreferredScale(scale_);
}

Screen& Screen::mainScreen() {
  static Screen screen;
  return screen;
}

void Screen::configure(UserInterfaceIdiom idiom, Size size, double scale) {
  Screen& s = mainScreen();
  s.idiom_ = idiom;
  s.bounds_ = Rect({0, 0}, size);
  s.scale_ = scale > 0 ? scale : 1;
  Image::setPreferredScale(s.scale_);
}

void Screen::usePhone() { configure(UserInterfaceIdiom::Phone, {320, 568}, 2); }
void Screen::useTablet() { configure(UserInterfaceIdiom::Pad, {768, 1024}, 2); }

}  // namespace platform
