#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/TiledView.h"
#include "support/PixelsApart.h"

namespace {

using namespace platform;
using support::pixelsApart;

// Stripes one pixel wide: made smaller, the filter and a half-sized copy draw them visibly apart.
class StripedTiles : public TiledView {
 public:
  static std::shared_ptr<StripedTiles> create() { return make<StripedTiles>(Rect(0, 0, 200, 200)); }
  explicit StripedTiles(const Rect& frame) : TiledView(frame) {
    setContentsScale(1);
    setTileSize({256, 256});
  }
  ~StripedTiles() override { stopDrawingTiles(); }
  void drawRect(GraphicsContext& context, const Rect& rect) override {
    for (double x = rect.minX(); x < rect.maxX(); x += 2) {
      context.setFillColor(Color(0.9, 0.1 + 0.002 * x, 0.2, 1));
      context.fillRect(Rect(x, rect.minY(), 1, rect.size.height));
      context.setFillColor(Color(0.1, 0.2, 0.8 - 0.002 * x, 1));
      context.fillRect(Rect(x + 1, rect.minY(), 1, rect.size.height));
    }
  }
};

std::shared_ptr<Image> frameAt(View& view, double scale) {
  auto context = GraphicsContext::createBitmap({200, 200}, 1);
  context->scaleCTM(scale, scale);
  view.renderInContext(*context);
  return context->makeImage();
}

// A first frame queues the tiles; once they are drawn, a frame at that scale shows them at rest.
std::shared_ptr<Image> restingFrame(View& view, double first, double scale) {
  frameAt(view, first);
  TiledView::waitForPendingTiles();
  return frameAt(view, scale);
}

}  // namespace

// While the drawing scale changes from frame to frame, tiles made smaller than three quarters are drawn
// from their copies of half the pixels; once it stays, from the tiles themselves, as at rest before.
TEST(TiledViewMotion, AChangingScaleDrawsTilesFromHalvesAndARestingOneFromTheTiles) {
  auto view = StripedTiles::create();
  const auto atRest = restingFrame(*view, 0.6, 0.6);
  frameAt(*view, 0.62);
  const auto moving = frameAt(*view, 0.6);
  const auto restingAgain = frameAt(*view, 0.6);

  // The one tile drawn afresh, and its half drawn where the view puts it.
  auto tile = GraphicsContext::createBitmap({256, 256}, 1);
  view->drawRect(*tile, Rect(0, 0, 256, 256));
  const auto half = tile->makeImage()->scaledToSize({256, 256}, 0.5);
  auto expected = GraphicsContext::createBitmap({200, 200}, 1);
  expected->scaleCTM(0.6, 0.6);
  expected->clipToRect(Rect(0, 0, 200, 200));
  expected->drawImage(*half, Rect(0, 0, 256, 256));

  EXPECT_EQ(pixelsApart(*moving, *expected->makeImage(), 2), 0) << "in motion: the halves";
  EXPECT_GT(pixelsApart(*moving, *atRest, 2), 1000) << "the halves draw apart from the filtered tiles";
  EXPECT_EQ(pixelsApart(*restingAgain, *atRest, 2), 0) << "at rest again: the tiles themselves";
}

// Tiles drawn larger, or not much smaller, are cheap to draw: motion changes nothing there.
TEST(TiledViewMotion, TilesNotMuchSmallerAreDrawnThemselvesInMotion) {
  auto view = StripedTiles::create();
  const auto atRest = restingFrame(*view, 0.9, 0.8);
  frameAt(*view, 0.85);
  EXPECT_EQ(pixelsApart(*frameAt(*view, 0.8), *atRest, 2), 0);
}
