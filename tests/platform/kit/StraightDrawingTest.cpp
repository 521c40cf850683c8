// Views whose own drawing only covers are drawn straight into the pixels beneath rather than each in a
// layer of its own: the picture must be the one the layers gave, through nested opacity, clips, corner
// radii, transforms, text, images and shadows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "support/PixelsApart.h"
#include "support/ScreenFixture.h"

using namespace platform;
using support::pixelsApart;

namespace {

using StraightDrawing = support::ScreenFixture;

// The same view class drawn the slow way: its own drawing always in a layer of its own.
template <class Base>
class InOwnLayer : public Base {
 public:
  bool drawsInOwnLayer() const override { return true; }

 protected:
  using Base::Base;
};

template <class T>
std::shared_ptr<T> made(bool layered, Rect frame) {
  if (layered) return View::make<InOwnLayer<T>>(frame);
  return View::make<T>(frame);
}

// A view whose drawing is given as a function.
class Painted : public View {
 public:
  std::function<void(GraphicsContext&, const Rect&)> paint;
  void drawRect(GraphicsContext& ctx, const Rect&) override {
    if (paint) paint(ctx, bounds());
  }

 protected:
  using View::View;
};

// Overlapping translucent shapes: where drawing straight and drawing in a layer round differently.
void paintOverlapping(GraphicsContext& ctx, const Rect&) {
  ctx.setFillColor(Color(0, 0, 1, 0.5));
  ctx.fillEllipseInRect(Rect(0.5, 0.5, 40, 30));
  ctx.setFillColor(Color(0, 0.8, 0.2, 0.45));
  ctx.fillRect(Rect(15.25, 10.25, 40, 30));
  ctx.setStrokeColor(Color(0.3, 0, 0, 0.7));
  ctx.setLineWidth(3);
  ctx.strokeEllipseInRect(Rect(5, 5, 45, 35));
}

// Repaints from scratch: a clear before anything is drawn.
void paintClearingFirst(GraphicsContext& ctx, const Rect& bounds) {
  ctx.clearRect(bounds);
  ctx.setFillColor(Color(1, 0.5, 0, 0.8));
  ctx.fillRect(Rect(2, 2, 10, 10));
}

// A tint with a hole cut after it is drawn, as the scanner's is: it must not cut what lies beneath.
void paintPunched(GraphicsContext& ctx, const Rect& bounds) {
  ctx.setFillColor(Color(0, 0, 0, 0.4));
  ctx.fillRect(bounds);
  ctx.clearRect(Rect(10, 10, 20, 20));
}

class DeclaredPainted : public Painted {
 public:
  bool drawsInOwnLayer() const override { return true; }

 protected:
  using Painted::Painted;
};

template <class T = Painted>
std::shared_ptr<T> painted(bool layered, Rect frame, void (*paint)(GraphicsContext&, const Rect&)) {
  auto view = made<T>(layered, frame);
  view->paint = paint;
  return view;
}

std::shared_ptr<View> tree(bool layered) {
  auto root = made<View>(layered, Rect(0, 0, 220, 180));
  root->setBackgroundColor(Color::whiteColor());

  auto faded = made<View>(layered, Rect(10, 10, 130, 110));
  faded->setAlpha(0.6);
  faded->setClipsToBounds(true);
  faded->layer().setCornerRadius(14);
  faded->setBackgroundColor(Color(1, 0.9, 0.2, 1));
  root->addSubview(faded);

  auto label = made<Label>(layered, Rect(-12, 4, 160, 40));
  label->setText("Wg clipped text");
  label->setFont(Font::boldSystemFontOfSize(22));
  label->setTextColor(Color(0.8, 0, 0, 1));
  faded->addSubview(label);
  faded->addSubview(painted(layered, Rect(8, 40, 70, 50), paintOverlapping));

  auto turned = made<View>(layered, Rect(60, 55, 90, 70));
  turned->setAlpha(0.7);
  turned->setClipsToBounds(true);
  turned->setTransform(AffineTransform::makeRotation(0.2));
  turned->setBackgroundColor(Color(0, 0, 1, 0.4));
  turned->layer().setBorderWidth(2);
  turned->layer().setBorderColor(Color::blackColor());
  faded->addSubview(turned);
  auto picture = made<ImageView>(layered, Rect(-10, -10, 60, 60));
  picture->setImage(Image::imageWithColor(Color(0.1, 0.7, 0.3, 0.6), {6, 6}));
  turned->addSubview(picture);
  turned->addSubview(painted(layered, Rect(30, 20, 20, 20), paintClearingFirst));

  auto shadowed = made<Label>(layered, Rect(140, 20, 70, 40));
  shadowed->setText("Shade");
  shadowed->setBackgroundColor(Color(0.9, 0.9, 1, 1));
  shadowed->layer().setShadowOpacity(0.8);
  shadowed->layer().setShadowOffset({3, 3});
  shadowed->layer().setShadowRadius(2);
  root->addSubview(shadowed);

  // A rounded clip, as list thumbnails have: a layer under it was clipped twice at the rounded edge.
  auto rounded = made<View>(layered, Rect(10, 125, 60, 50));
  rounded->setClipsToBounds(true);
  rounded->layer().setCornerRadius(12);
  root->addSubview(rounded);
  auto thumbnail = made<ImageView>(layered, Rect(-5, -5, 70, 60));
  thumbnail->setImage(Image::imageWithColor(Color(0.9, 0.3, 0.2, 1), {7, 6}));
  rounded->addSubview(thumbnail);

  auto lit = made<View>(layered, Rect(140, 80, 70, 80));
  lit->setBackgroundColor(Color(0.2, 0.6, 0.9, 1));
  root->addSubview(lit);
  lit->addSubview(painted<DeclaredPainted>(layered, Rect(5, 5, 50, 50), paintPunched));
  return root;
}

}  // namespace

TEST_F(StraightDrawing, ATreeDrawsThePixelsItsLayersDrew) {
  for (double scale : {1.0, 2.0}) {
    auto slow = tree(true)->snapshot(scale);
    auto straight = tree(false)->snapshot(scale);
    ASSERT_EQ(slow->pixelWidth(), straight->pixelWidth());
    // Straight and layered drawing may round a shade apart.
    EXPECT_EQ(pixelsApart(*slow, *straight, 1), 0) << "at scale " << scale;
  }
}

// A hole cut in a view's own drawing shows its superview, not what lies under the superview.
TEST_F(StraightDrawing, AHoleCutAfterDrawingShowsTheSuperview) {
  auto parent = View::create(Rect(0, 0, 60, 60));
  parent->setBackgroundColor(Color::redColor());
  parent->addSubview(painted<DeclaredPainted>(false, Rect(0, 0, 60, 60), paintPunched));
  auto img = parent->snapshot(1);
  Color hole = img->colorAtPixel(20, 20);
  EXPECT_GT(hole.red(), 0.99);
  EXPECT_NEAR(hole.alpha(), 1, 0.01);
}

// A view that cuts a hole without saying so is drawn in a layer from its next frame on.
TEST_F(StraightDrawing, AnUndeclaredHoleIsDrawnInALayerFromTheNextFrame) {
  auto parent = View::create(Rect(0, 0, 60, 60));
  parent->setBackgroundColor(Color::redColor());
  parent->addSubview(painted(false, Rect(0, 0, 60, 60), paintPunched));
  parent->snapshot(1);
  auto img = parent->snapshot(1);
  Color hole = img->colorAtPixel(20, 20);
  EXPECT_GT(hole.red(), 0.99);
  EXPECT_NEAR(hole.alpha(), 1, 0.01);
}
