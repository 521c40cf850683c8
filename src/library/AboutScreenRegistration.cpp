#include "library/AboutScreenRegistration.h"

#include "app/routing/KTScreenRegistry.h"
#include "library/AboutViewController.h"

namespace kestroval {

void registerAboutScreen() {
  KTScreenRegistry::sharedRegistry().registerScreen("AboutViewController", [] { return AboutViewController::create(); });
}

}  // namespace kestroval
