// The remaining small pieces: count badges, the three-dot loading animation, the blurrable picture at
// three strengths, search hits highlighted in a result text, the buttons with touch feedback at rest and
// held down, and the no-results message.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GalleryParts.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/ViewController.h"
#include "ui/KTActivityIndicatorView.h"
#include "ui/KTBadge.h"
#include "ui/KTBlurrableImageView.h"
#include "ui/KTButton.h"
#include "ui/KTFloatingButton.h"
#include "ui/KTFooterButton.h"
#include "ui/KTUIBarButtonItem.h"
#include "ui/NoResultsViewController.h"
#include "ui/StyledText.h"

using namespace platform;
using namespace kestroval;

namespace gallery {

namespace {

std::shared_ptr<View> badge(int value) {
  auto b = KTBadge::create(Rect({0, 0}, KTBadge::desiredSizeForValue(value)));
  b->setBadgeValue(value);
  return b;
}

// A picture of the dots after some time: later samples run the loop on, so each is taken at once.
std::shared_ptr<View> loadingDots(double seconds) {
  auto dots = KTActivityIndicatorView::create();
  dots->showActivityIndicator();
  RunLoop::main().runFor(seconds);
  return pictureSample(dots->snapshot(2));
}

// Stripes and a disc: enough edges for a blur to show.
std::shared_ptr<Image> stripedPicture() {
  auto ctx = GraphicsContext::createBitmap({120, 80}, 2);
  const Color colours[] = {Color::fromRGB255(30, 140, 147), Color::fromRGB255(255, 149, 0), Color::fromRGB255(50, 59, 65)};
  for (int i = 0; i < 6; ++i) {
    ctx->setFillColor(colours[i % 3]);
    ctx->fillRect(Rect(i * 20, 0, 20, 80));
  }
  ctx->setFillColor(Color::whiteColor());
  ctx->fillEllipseInRect(Rect(40, 20, 40, 40));
  return ctx->makeImage();
}

std::shared_ptr<View> blurred(double blur) {
  auto view = KTBlurrableImageView::create(Rect(0, 0, 120, 80));
  bool done = false;
  view->blurDidFinish = [&done](bool) { done = true; };
  view->imageView()->setImage(stripedPicture());
  // The blur is computed on a worker and handed to the main loop.
  RunLoop::main().runUntil([&done] { return done; }, 10);
  view->blurDidFinish = nullptr;
  view->setBlur(blur);
  return view;
}

// A result text as a result row shows it: inset from the edges of its white row.
std::shared_ptr<View> hits(const std::string& marked) {
  constexpr double kInset = 8;
  auto row = View::create(Rect(0, 0, 280, 40));
  row->setBackgroundColor(Color::whiteColor());
  auto text = StyledText::create(Rect(kInset, kInset, 280 - 2 * kInset, 40 - 2 * kInset));
  text->setBackgroundColor(Color::whiteColor());
  text->setText(marked);
  row->addSubview(text);
  return row;
}

std::shared_ptr<View> noResults() {
  static std::shared_ptr<NoResultsViewController> screen;
  screen = NoResultsViewController::create();
  screen->view()->setFrame(Rect(0, 0, 320, 120));
  screen->setMessageString("Type at least three letters to search.");
  screen->view()->layoutIfNeeded();
  return screen->view();
}

// A button as it looks while a finger is on it: highlighted, its touch-down feedback run.
template <class B>
std::shared_ptr<View> held(std::shared_ptr<B> button, bool press, Color back) {
  if (press) {
    button->setHighlighted(true);
    button->sendActionsForControlEvents(ControlEvents::TouchDown);
  }
  auto host = View::create(Rect(0, 0, button->frame().size.width + 16, button->frame().size.height + 8));
  host->setBackgroundColor(back);
  button->setCenter({host->frame().size.width / 2, host->frame().size.height / 2});
  host->addSubview(button);
  return host;
}

// The buttons with touch feedback, each on the backdrop it is made for.
std::vector<std::shared_ptr<View>> feedbackButtons(bool press) {
  const Color blue = Color::fromRGB255(0, 122, 255), slate = Color::fromRGB255(50, 59, 65);
  auto footer = KTFooterButton::create(Rect(0, 0, 110, 40));
  footer->setTitleForState("Attend", ControlState::Normal);
  footer->setTitleColorForState(blue, ControlState::Normal);
  auto floating = KTFloatingButton::create(Rect(0, 0, 110, 40));
  floating->setTitleForState("Scan", ControlState::Normal);
  floating->setBackgroundColor(blue);
  floating->layer().setCornerRadius(20);
  auto plain = KTButton::create(Rect(0, 0, 110, 40));
  plain->setTitleForState("Redeem", ControlState::Normal);
  plain->setTitleColorForState(blue, ControlState::Normal);
  auto bar = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton("Edit", false, false);
  return {held(footer, press, Color::whiteColor()), held(floating, press, Color::whiteColor()),
          held(plain, press, Color::whiteColor()), held(bar, press, slate)};
}

}  // namespace

std::shared_ptr<View> morePage() {
  Gallery g;
  g.row("Badge: 0, 7, 1234", 24, {badge(0), badge(7), badge(1234)});
  g.row("Loading dots: the three steps of a cycle", 24, {loadingDots(0), loadingDots(0.4), loadingDots(0.8)});
  g.row("Blurrable picture: sharp, half, fully blurred", 80, {blurred(0), blurred(0.5), blurred(1)});
  g.row("Search hits highlighted in result texts", 40,
        {hits("Opening <b>key</b>note in the main hall"), hits("<b>Key</b> figures and a <b>key</b> talk")});
  g.row("Buttons with touch feedback: footer, floating, plain, bar button", 48, feedbackButtons(false));
  g.row("The same buttons held down", 48, feedbackButtons(true));
  g.row("No results message", 120, {noResults()});
  return g.finish();
}

}  // namespace gallery
