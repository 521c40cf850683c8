// The helps shown until seen: the four pages of the welcome tutorial, the pull-down-to-search hint and
// its success banner, and the contact-card tutorial's pager, each over the phone's schedule screen.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "GalleryParts.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Font.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Window.h"
#include "ui/KTAppShell.h"
#include "ui/KTGestureTutorialView.h"
#include "ui/KTTutorialManager.h"
#include "ui/TutorialViewController.h"

using namespace platform;
using namespace kestroval;

namespace gallery {

namespace {

using Over = std::function<void(const std::shared_ptr<Window>&)>;

std::shared_ptr<View> welcomePage(int index) {
  std::shared_ptr<TutorialViewController> tutorial;
  return overSchedule(
      [&tutorial, index](const std::shared_ptr<Window>& window) {
        tutorial = TutorialViewController::create();
        tutorial->setupWithParameters(Value::object());
        tutorial->view()->setFrame(window->bounds());
        window->addSubview(tutorial->view());
        window->layoutIfNeeded();
        RunLoop::main().runFor(1);  // the entrance and the first page's picture
        tutorial->scrollToPageAtIndexAnimated(index, false);
      },
      1);
}

std::shared_ptr<View> searchHint(bool success) {
  return overSchedule(
      [success](const std::shared_ptr<Window>& window) {
        auto hint = KTGestureTutorialView::create(window->bounds());
        hint->setTutorialText("Pull down to search");
        hint->setSuccessText("Well done!");
        hint->setGesturePathValues({Point(160, 200), Point(160, 400)});
        hint->show(true);
        if (success) {
          RunLoop::main().runFor(2);
          hint->hideSuccess(true, true);
        }
      },
      success ? 0.7 : 2);
}

// The card pages belong to the account screens; stand-ins with a line of text show the pager around them.
std::shared_ptr<View> cardTutorial() {
  KTAppShell::shared().newCardTutorialView = [](int page, std::function<void()>) {
    auto view = View::create(Rect(0, 0, 320, 568));
    auto text = Label::create(Rect(20, 240, 280, 60));
    text->setText("Card page " + std::to_string(page));
    text->setTextColor(Color::whiteColor());
    text->setFont(Font::fontWithName("HelveticaNeue-Light", 24));
    text->setTextAlignment(TextAlignment::Center);
    view->addSubview(text);
    return view;
  };
  auto sample = overSchedule(
      [](const std::shared_ptr<Window>& window) {
        auto screen = View::create(window->bounds());
        window->addSubview(screen);
        KTTutorialManager::sharedManager().showCardTutorialInViewWithDelegate(screen, {});
      },
      1);
  // The shot ends by dropping the shared objects, the card pages' maker with them.
  return sample;
}

}  // namespace

std::shared_ptr<View> tutorialPage() {
  Gallery g(1500);  // four phone screens side by side
  g.row("Welcome tutorial: pages 1 to 4", 568, {welcomePage(0), welcomePage(1), welcomePage(2), welcomePage(3)});
  g.row("Pull-down-to-search hint, its success banner; contact-card tutorial", 568,
        {searchHint(false), searchHint(true), cardTutorial()});
  return g.finish();
}

}  // namespace gallery
