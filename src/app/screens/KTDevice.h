#pragma once
// Phone or tablet, as the screens and the router tell them apart: a tablet is a device of the pad idiom,
// every other device (also one that cannot be asked) is a phone.
#include "platform/kit/Application.h"

namespace kestroval {

struct KTDevice {
  static bool isPad() {
    return platform::Application::sharedApplication().userInterfaceIdiom() == platform::UserInterfaceIdiom::Pad;
  }
};

}  // namespace kestroval
