#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/kit/View.h"
#include "support/ScreenFixture.h"

using HiddenBackgroundTest = support::ScreenFixture;

using namespace platform;

namespace {

const Color kRed(1, 0, 0), kGreen(0, 1, 0), kBlue(0, 0, 1);

bool near(const Color& a, const Color& b, double tol = 0.05) {
  return std::fabs(a.red() - b.red()) < tol && std::fabs(a.green() - b.green()) < tol &&
         std::fabs(a.blue() - b.blue()) < tol && std::fabs(a.alpha() - b.alpha()) < tol;
}

std::string describe(const Color& c) {
  return "(" + std::to_string(c.red()) + ", " + std::to_string(c.green()) + ", " + std::to_string(c.blue()) + ", " +
         std::to_string(c.alpha()) + ")";
}

std::shared_ptr<View> row(Rect frame, Color color) {
  auto view = View::create(frame);
  view->setBackgroundColor(color);
  return view;
}

}  // namespace

// A list's background is left unfilled where its rows paint over all of it; wherever any of it would show
// (between rows, through a faded, translucent, rounded or turned row, at an edge between pixels) the
// pixels are those of the background filled and drawn over.
TEST_F(HiddenBackgroundTest, ABackgroundShowsWhereverItsRowsLetAnyOfItThrough) {
  struct Case {
    const char* name;
    std::function<void(View& list)> rows;
    Point probe;     // in points, drawn at scale 1
    Color expected;  // what that pixel shows
    Rect clip = Rect(0, 0, 100, 100);  // the list's superview, which clips
  };
  const Case cases[] = {
      {"rows over all of it", [](View& l) {
         l.addSubview(row(Rect(0, 0, 100, 50), kBlue));
         l.addSubview(row(Rect(0, 50, 100, 50), kGreen));
       }, {50, 25}, kBlue},
      {"a clear row filled by its own background view", [](View& l) {
         auto clear = View::create(Rect(0, 0, 100, 100));
         auto content = View::create(Rect(0, 0, 100, 100));
         content->addSubview(row(Rect(0, 0, 100, 100), kGreen));
         clear->addSubview(content);
         l.addSubview(clear);
       }, {50, 50}, kGreen},
      {"a clear row filled only in part", [](View& l) {
         auto clear = View::create(Rect(0, 0, 100, 100));
         clear->addSubview(row(Rect(0, 0, 100, 60), kGreen));
         l.addSubview(clear);
       }, {50, 80}, kRed},
      {"a gap between rows", [](View& l) {
         l.addSubview(row(Rect(0, 0, 100, 40), kBlue));
         l.addSubview(row(Rect(0, 50, 100, 50), kBlue));
       }, {50, 45}, kRed},
      {"a faded row", [](View& l) {
         auto faded = row(Rect(0, 0, 100, 100), kBlue);
         faded->setAlpha(0.5);
         l.addSubview(faded);
       }, {50, 50}, Color(0.5, 0, 0.5)},
      {"a translucent row", [](View& l) { l.addSubview(row(Rect(0, 0, 100, 100), Color(0, 0, 1, 0.5))); },
       {50, 50}, Color(0.5, 0, 0.5)},
      {"a hidden row", [](View& l) {
         auto hidden = row(Rect(0, 0, 100, 100), kBlue);
         hidden->setHidden(true);
         l.addSubview(hidden);
       }, {50, 50}, kRed},
      {"a row narrower than the list", [](View& l) { l.addSubview(row(Rect(0, 0, 90, 100), kBlue)); },
       {95, 50}, kRed},
      {"a rounded row", [](View& l) {
         auto rounded = row(Rect(0, 0, 100, 100), kBlue);
         rounded->layer().setCornerRadius(20);
         l.addSubview(rounded);
       }, {1, 1}, kRed},
      {"a turned row", [](View& l) {
         auto turned = row(Rect(0, 0, 100, 100), kBlue);
         turned->setTransform(AffineTransform::makeRotation(0.2));
         l.addSubview(turned);
       }, {1, 1}, kRed},
      // Half of pixel row 50 is blue, then half of it green over that and the red beneath.
      {"rows meeting between pixels", [](View& l) {
         l.addSubview(row(Rect(0, 0, 100, 50.5), kBlue));
         l.addSubview(row(Rect(0, 50.5, 100, 49.5), kGreen));
       }, {50, 50}, Color(0.25, 0.5, 0.25)},
      // The superview's clip lets half of pixel row 50 through: half of the red, then half of the blue
      // over that.
      {"the list cut between pixels", [](View& l) { l.addSubview(row(Rect(0, 0, 100, 100), kBlue)); },
       {50, 50}, Color(0.25, 0, 0.5, 0.75), Rect(0, 0, 100, 50.5)},
  };
  for (const auto& c : cases) {
    auto root = View::create(Rect(0, 0, 100, 100));
    auto clip = View::create(c.clip);
    clip->setClipsToBounds(true);
    auto list = View::create(Rect(0, 0, 100, 100));
    list->setBackgroundColor(kRed);
    list->setClipsToBounds(true);
    c.rows(*list);
    clip->addSubview(list);
    root->addSubview(clip);
    auto image = root->snapshot(1);
    // The pixel's colour with its alpha, premultiplied back for a comparison of what was laid down.
    Color shown = image->colorAtPixel(int(c.probe.x), int(c.probe.y));
    Color laid(shown.red() * shown.alpha(), shown.green() * shown.alpha(), shown.blue() * shown.alpha(), shown.alpha());
    EXPECT_TRUE(near(laid, c.expected)) << c.name << ": " << describe(laid) << " against " << describe(c.expected);
  }
}
