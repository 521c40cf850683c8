#include "GalleryPages.h"

#include "GalleryParts.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedSlot.h"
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

std::vector<std::string> pageNames() {
  return {"controls", "themed", "picker", "lists", "phone-table", "tablet-split",
          "overlays", "tutorial", "disabled", "dark", "more", "tablet-overlays", "schedule",
          "long-texts", "tablet-long-texts"};
}

void drawingConditions() {
  // Pages that show overlays run the main loop: nothing queued, timed or shared by an earlier page may
  // reach this one, and the clock starts at the same instant for every page.
  platform::RunLoop::makeCurrentThreadMain();
  platform::RunLoop::main().reset();
  platform::resetSharedObjects();
  platform::RunLoop::main().reset();
  platform::Clock::install(std::make_shared<platform::ManualClock>(kPageTime));
  platform::TimeZone::setLocalTimeZone(platform::TimeZone::gmt());
  platform::Locale::setCurrent("en_US");
  platform::Application::sharedApplication().resetForTesting();
  platform::View::clearRecordedAnimations();
  platform::Screen::usePhone();
}

std::shared_ptr<platform::Image> drawPage(const std::string& name) {
  drawingConditions();
  std::shared_ptr<platform::Image> page;
  if (name == "controls") page = controlsPage()->snapshot(2);
  else if (name == "themed") page = themedPage()->snapshot(2);
  else if (name == "picker") page = pickerPage()->snapshot(2);
  else if (name == "lists") page = listsPage()->snapshot(2);
  else if (name == "phone-table") page = phoneTableScreen();
  else if (name == "tablet-split") page = tabletSplitScreen();
  else if (name == "overlays") page = overlaysPage()->snapshot(2);
  else if (name == "tutorial") page = tutorialPage()->snapshot(2);
  else if (name == "disabled") page = disabledPage()->snapshot(2);
  else if (name == "dark") page = darkPage()->snapshot(2);
  else if (name == "more") page = morePage()->snapshot(2);
  else if (name == "tablet-overlays") page = tabletOverlaysPage()->snapshot(2);
  else if (name == "schedule") page = schedulePage()->snapshot(2);
  else if (name == "long-texts") page = longTextsPage()->snapshot(2);
  else if (name == "tablet-long-texts") page = tabletLongTextsPage()->snapshot(2);
  // What the page left queued must not run into whatever comes next.
  platform::RunLoop::main().reset();
  platform::Screen::usePhone();
  return page;
}

}  // namespace gallery
