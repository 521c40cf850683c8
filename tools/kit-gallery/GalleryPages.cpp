#include "GalleryPages.h"

#include "GalleryParts.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/Screen.h"
#include "platform/kit/View.h"

namespace gallery {

namespace {
// Monday 14 December 2026, 09:41 UTC: the status bar's time on every screen page.
constexpr double kPageTime = 1797241260;
}  // namespace

std::vector<std::string> pageNames() { return {"controls", "themed", "picker", "lists", "phone-table", "tablet-split"}; }

void drawingConditions() {
  platform::Clock::install(std::make_shared<platform::ManualClock>(kPageTime));
  platform::TimeZone::setLocalTimeZone(platform::TimeZone::gmt());
  platform::Locale::setCurrent("en_US");
  platform::Application::sharedApplication().resetForTesting();
  platform::Screen::usePhone();
}

std::shared_ptr<platform::Image> drawPage(const std::string& name) {
  platform::Screen::usePhone();
  if (name == "controls") return controlsPage()->snapshot(2);
  if (name == "themed") return themedPage()->snapshot(2);
  if (name == "picker") return pickerPage()->snapshot(2);
  if (name == "lists") return listsPage()->snapshot(2);
  if (name == "phone-table") return phoneTableScreen();
  if (name == "tablet-split") return tabletSplitScreen();
  return nullptr;
}

}  // namespace gallery
