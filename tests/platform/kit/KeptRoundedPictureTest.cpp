// A picture view rounded by a clip of its own (a row's avatar) is drawn from pixels kept from the frame
// before: the picture must be the one drawing it afresh gives, wherever it lands, and must follow what
// the view shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/graphics/KeptImageDrawings.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/View.h"
#include "support/PixelsApart.h"
#include "support/ScreenFixture.h"

using namespace platform;
using support::pixelsApart;

namespace {

using KeptRoundedPicture = support::ScreenFixture;

// The same view drawn afresh each frame (its resampled picture still kept, as for any picture).
class DrawnAfresh : public ImageView {
 public:
  std::string keptDrawingKey() const override { return {}; }

 protected:
  using ImageView::ImageView;
};

// No two neighbouring pixels alike, so that a sample moved or an edge softened differently shows.
std::shared_ptr<Image> variedPicture(int width, int height, uint32_t seed) {
  std::vector<uint32_t> pixels(size_t(width) * size_t(height));
  for (size_t i = 0; i < pixels.size(); ++i) {
    uint32_t v = uint32_t(i) * 2654435761u + seed * 40503u;
    pixels[i] = 0xff000000u | (v & 0x00ffffffu);
  }
  return std::make_shared<Image>(width, height, std::move(pixels), 2.0);
}

std::shared_ptr<ImageView> avatar(Rect frame, double radius, std::shared_ptr<const Image> picture, bool kept = true) {
  std::shared_ptr<ImageView> view = kept ? ImageView::create(frame) : View::make<DrawnAfresh>(frame);
  view->setClipsToBounds(true);
  view->layer().setCornerRadius(radius);
  view->setContentMode(ContentMode::ScaleAspectFill);
  view->setImage(std::move(picture));
  return view;
}

// The third frame: pictures drawn twice are kept by then.
std::shared_ptr<Image> thirdFrame(View& root, double scale) {
  root.snapshot(scale);
  root.snapshot(scale);
  return root.snapshot(scale);
}

}  // namespace

TEST_F(KeptRoundedPicture, DrawnFromKeptPixelsItIsThePictureDrawnAfresh) {
  struct Case {
    const char* name;
    double scale;
    // Puts the avatar (and what holds it) under the root.
    std::function<void(View& root, std::shared_ptr<ImageView> avatar)> place;
    Rect frame;
    double radius;
    bool kept;
  };
  auto straight = [](View& root, std::shared_ptr<ImageView> a) { root.addSubview(a); };
  auto inList = [](Rect listFrame) {
    return [listFrame](View& root, std::shared_ptr<ImageView> a) {
      auto list = View::create(listFrame);
      list->setClipsToBounds(true);
      list->setBackgroundColor(Color::whiteColor());
      root.addSubview(list);
      list->addSubview(a);
    };
  };
  const Case cases[] = {
      {"between pixels at scale 1.5", 1.5, straight, Rect(6.3, 9.7, 34, 34), 3, true},
      {"on whole pixels at scale 2", 2, straight, Rect(6, 9, 34, 34), 3, true},
      {"a circle", 2, straight, Rect(4.25, 3.5, 30, 30), 15, true},
      {"inside a list that clips", 2, inList(Rect(2, 2, 70, 60)), Rect(6, 9.25, 34, 34), 3, true},
      {"cut by a list's edge between pixels", 1.5, inList(Rect(0, 0, 70, 20.3)), Rect(6, 9, 34, 34), 3, false},
      {"under a faded superview", 2,
       [](View& root, std::shared_ptr<ImageView> a) {
         auto faded = View::create(Rect(1, 1, 70, 60));
         faded->setAlpha(0.6);
         root.addSubview(faded);
         faded->addSubview(a);
       },
       Rect(6.5, 9, 34, 34), 3, true},
      {"under a rounded superview", 2,
       [](View& root, std::shared_ptr<ImageView> a) {
         auto rounded = View::create(Rect(1, 1, 70, 60));
         rounded->setClipsToBounds(true);
         rounded->layer().setCornerRadius(10);
         root.addSubview(rounded);
         rounded->addSubview(a);
       },
       Rect(2, 2, 34, 34), 3, false},
      {"with a border", 2,
       [](View& root, std::shared_ptr<ImageView> a) {
         a->layer().setBorderWidth(1);
         a->layer().setBorderColor(Color::blackColor());
         root.addSubview(a);
       },
       Rect(6, 9, 34, 34), 3, false},
  };
  uint32_t seed = 7;
  for (const Case& c : cases) {
    const auto picture = variedPicture(200, 160, ++seed);
    auto tree = [&](bool kept) {
      auto root = View::create(Rect(0, 0, 80, 70));
      root->setBackgroundColor(Color(0.9, 0.8, 0.2, 1));
      c.place(*root, avatar(c.frame, c.radius, picture, kept));
      return root;
    };
    const auto expected = thirdFrame(*tree(false), c.scale);
    const size_t before = detail::keptImageDrawingCount();
    auto root = tree(true);
    std::vector<std::shared_ptr<Image>> frames;
    for (int frame = 0; frame < 3; ++frame) frames.push_back(root->snapshot(c.scale));
    EXPECT_EQ(detail::keptImageDrawingCount() - before, c.kept ? 1u : 0u) << c.name;
    for (size_t frame = 0; frame < frames.size(); ++frame)
      EXPECT_EQ(pixelsApart(*expected, *frames[frame], 1), 0) << c.name << ", frame " << frame;
  }
}

TEST_F(KeptRoundedPicture, ItFollowsWhatTheViewShows) {
  const auto first = variedPicture(200, 160, 1), second = variedPicture(200, 160, 2);
  struct Change {
    const char* name;
    std::function<void(ImageView&)> apply;
  };
  const Change changes[] = {
      {"another picture", [&](ImageView& v) { v.setImage(second); }},
      {"a highlighted picture shown", [&](ImageView& v) {
         v.setHighlightedImage(second);
         v.setHighlighted(true);
       }},
      {"another content mode", [](ImageView& v) { v.setContentMode(ContentMode::ScaleAspectFit); }},
      {"another size", [](ImageView& v) { v.setFrame(Rect(6, 9, 30, 34)); }},
      {"another corner radius", [](ImageView& v) { v.layer().setCornerRadius(12); }},
      {"moved within a pixel", [](ImageView& v) { v.setFrame(Rect(6.5, 9, 34, 34)); }},
  };
  for (const Change& change : changes) {
    auto tree = [&](bool kept) {
      auto root = View::create(Rect(0, 0, 50, 50));
      root->setBackgroundColor(Color::whiteColor());
      auto view = avatar(Rect(6, 9, 34, 34), 3, first, kept);
      root->addSubview(view);
      return std::make_pair(root, view);
    };
    auto [root, view] = tree(true);
    const auto before = thirdFrame(*root, 2);
    change.apply(*view);
    const auto after = root->snapshot(2);
    EXPECT_GT(pixelsApart(*before, *after, 2), 0) << change.name << ": the change shows";
    auto [fresh, freshView] = tree(false);
    change.apply(*freshView);
    EXPECT_EQ(pixelsApart(*thirdFrame(*fresh, 2), *after, 0), 0) << change.name;
  }
}
