// Pins are drawn from a picture shared by every pin of their size, colour and state: it must look like the
// pin drawn as paths, and each colour and state must keep a picture of its own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/maps/AnnotationView.h"
#include "support/ScreenFixture.h"

namespace {

using platform::PinAnnotationView;

class PinPictureTest : public support::ScreenFixture {
 protected:
  std::shared_ptr<PinAnnotationView> pinView(int color, bool selected) {
    auto pin = PinAnnotationView::create(std::make_shared<platform::PointAnnotation>(platform::LocationCoordinate2D{48.2, 16.3}, "P"), "");
    pin->setPinColor(color);
    pin->setSelected(selected);
    return pin;
  }
  // The pin at (3, 5) of a 30 x 44 point bitmap at scale 2; `stretched` draws it under a CTM that is not a
  // plain scale (so as paths) but places it on the same pixels.
  static std::shared_ptr<platform::Image> render(PinAnnotationView& pin, bool stretched) {
    auto canvas = platform::GraphicsContext::createBitmap({30, 44}, 2);
    canvas->translateCTM(3, 5);
    if (stretched) canvas->scaleCTM(1, 1 + 1e-13);
    pin.renderInContext(*canvas);
    return canvas->makeImage();
  }
  static int largestDifference(const platform::Image& a, const platform::Image& b) {
    int most = 0;
    for (size_t i = 0; i < a.pixels().size(); ++i) {
      for (int shift = 0; shift < 32; shift += 8) {
        most = std::max(most, std::abs(int((a.pixels()[i] >> shift) & 0xFF) - int((b.pixels()[i] >> shift) & 0xFF)));
      }
    }
    return most;
  }
};

TEST_F(PinPictureTest, ThePictureLooksLikeThePinDrawnAsPaths) {
  for (int color : {0, 1, 2}) {
    for (bool selected : {false, true}) {
      SCOPED_TRACE(std::to_string(color) + (selected ? " selected" : ""));
      auto pin = pinView(color, selected);
      auto fromPicture = render(*pin, false), asPaths = render(*pin, true);
      ASSERT_EQ(fromPicture->pixels().size(), asPaths->pixels().size());
      EXPECT_LE(largestDifference(*fromPicture, *asPaths), 1);
    }
  }
}

TEST_F(PinPictureTest, EachColourAndStateKeepsItsOwnPicture) {
  // Drawn in turn, so that a picture kept for one would show for the next.
  std::vector<std::shared_ptr<platform::Image>> drawn;
  for (int color : {0, 1, 2}) {
    for (bool selected : {false, true}) {
      auto pin = pinView(color, selected);
      drawn.push_back(render(*pin, false));
      EXPECT_EQ(largestDifference(*drawn.back(), *render(*pin, true)) <= 1, true);
    }
  }
  for (size_t i = 0; i < drawn.size(); ++i) {
    for (size_t j = i + 1; j < drawn.size(); ++j) EXPECT_GT(largestDifference(*drawn[i], *drawn[j]), 20) << i << " " << j;
  }
}

}  // namespace
