/*
 * Renders views into images and checks single pixels, to pin down what a snapshot must contain and
 * which views need not be drawn. Tests build a small view tree, take a snapshot of the window or
 * of a root view, and sample colours at places given in points. Where the question is whether
 * drawing code ran at all, a view class counts its own drawRect calls as well. Sample points are
 * picked so that the wrong result would show another colour there, and the sums behind them depend
 * on the frames set just above.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/SearchBar.h"
#include "platform/kit/TextField.h"
#include "support/ScreenFixture.h"

using KitTest = support::ScreenFixture;

using namespace platform;

namespace {
// Colour of the snapshot at a point in points.
Color at(const Image& img, double x, double y) {
  // Points become pixels by the image's scale, with the fraction cut off: (30, 30) at scale 2
  // reads pixel (60, 60), and (10.5, 10.5) reads (21, 21).
  return img.colorAtPixel(int(x * img.scale()), int(y * img.scale()));
}

// Compares the four channels one by one, alpha included, so a transparent pixel never passes for
// an opaque colour. The default tolerance of 0.02 is about 5 steps of 255, enough for rounding;
// blended or curved edges ask for more.
bool near(const Color& a, const Color& b, double tol = 0.02) {
  return std::fabs(a.red() - b.red()) < tol && std::fabs(a.green() - b.green()) < tol &&
         std::fabs(a.blue() - b.blue()) < tol && std::fabs(a.alpha() - b.alpha()) < tol;
}

class Drawn : public View {
 public:
  static std::shared_ptr<Drawn> create(Rect f) { return make<Drawn>(f); }
  void drawRect(GraphicsContext& ctx, const Rect&) override {
    ctx.setFillColor(Color::blueColor());
    // The ellipse touches the middle of each side and leaves the corners unpainted, which is what
    // the test looks for.
    ctx.fillEllipseInRect(Rect(0, 0, bounds().size.width, bounds().size.height));
  }

 protected:
  using View::View;
};
}  // namespace

TEST_F(KitTest, SnapshotShowsBackgroundsSubviewsAndWindowScale) {
  window->setBackgroundColor(Color::whiteColor());
  auto red = View::create(Rect(10, 10, 50, 50));
  red->setBackgroundColor(Color::redColor());
  window->addSubview(red);
  auto img = window->snapshot();
  // With no scale given, the window's own scale of 2 applies: 320 by 568 points become 640 by 1136
  // pixels.
  EXPECT_EQ(img->pixelWidth(), 640);
  EXPECT_EQ(img->pixelHeight(), 1136);
  EXPECT_TRUE(near(at(*img, 30, 30), Color::redColor()));
  EXPECT_TRUE(near(at(*img, 5, 5), Color::whiteColor()));
  // The red view ends at 10 + 50 = 60, so this is one point past its right edge.
  EXPECT_TRUE(near(at(*img, 61, 30), Color::whiteColor()));
}

TEST_F(KitTest, SnapshotAppliesAlphaTransformClipHiddenAndRadius) {
  auto root = View::create(Rect(0, 0, 200, 200));
  root->setBackgroundColor(Color::whiteColor());

  auto half = View::create(Rect(0, 0, 40, 40));
  half->setBackgroundColor(Color::blackColor());
  half->setAlpha(0.5);
  root->addSubview(half);

  auto moved = View::create(Rect(0, 100, 20, 20));
  moved->setBackgroundColor(Color::blueColor());
  // The frame starts at x 0, and the translation shows the view from 100 to 120 instead.
  moved->setTransform(AffineTransform::makeTranslation(100, 0));
  root->addSubview(moved);

  auto clip = View::create(Rect(50, 0, 40, 40));
  clip->setClipsToBounds(true);
  // Twice the size of its parent, so it would reach down to y 80 if it were not clipped at 40.
  auto big = View::create(Rect(0, 0, 80, 80));
  big->setBackgroundColor(Color::greenColor());
  clip->addSubview(big);
  root->addSubview(clip);

  auto gone = View::create(Rect(150, 0, 40, 40));
  gone->setBackgroundColor(Color::redColor());
  gone->setHidden(true);
  root->addSubview(gone);

  auto round = View::create(Rect(100, 150, 40, 40));
  round->setBackgroundColor(Color::redColor());
  // Half the side length turns the square into a circle round (120, 170).
  round->layer().setCornerRadius(20);
  round->layer().setBorderWidth(2);
  round->layer().setBorderColor(Color::blueColor());
  root->addSubview(round);

  auto img = root->snapshot(1);
  EXPECT_TRUE(near(at(*img, 20, 20), Color(0.5, 0.5, 0.5, 1), 0.03)) << "half black over white";
  EXPECT_TRUE(near(at(*img, 110, 110), Color::blueColor())) << "moved by its transform";
  EXPECT_TRUE(near(at(*img, 10, 110), Color::whiteColor())) << "not at its untransformed place";
  EXPECT_TRUE(near(at(*img, 70, 20), Color::greenColor()));
  EXPECT_TRUE(near(at(*img, 70, 60), Color::whiteColor())) << "clipped by the superview";
  EXPECT_TRUE(near(at(*img, 170, 20), Color::whiteColor())) << "hidden";
  // 19 points from the centre both ways, which is about 26.9 away and so beyond the radius of 20,
  // though still inside the view's frame.
  EXPECT_TRUE(near(at(*img, 101, 151), Color::whiteColor())) << "outside the rounded corner";
  EXPECT_TRUE(near(at(*img, 120, 170), Color::redColor())) << "inside the circle";
  // Falls in the topmost pixel row of the 2 point border, where the curve mixes in some of the
  // background, hence the wider tolerance.
  EXPECT_TRUE(near(at(*img, 120, 150.5), Color::blueColor(), 0.1)) << "border";
}

TEST_F(KitTest, SnapshotDrawsCustomDrawingTextImagesAndShadows) {
  auto root = View::create(Rect(0, 0, 200, 100));
  root->setBackgroundColor(Color::whiteColor());
  auto drawn = Drawn::create(Rect(0, 0, 40, 40));
  root->addSubview(drawn);
  auto label = Label::create(Rect(50, 0, 100, 40));
  label->setText("WWW");
  label->setFont(Font::boldSystemFontOfSize(30));
  label->setTextColor(Color::redColor());
  root->addSubview(label);
  auto imageView = ImageView::create(Rect(0, 50, 40, 40));
  // Ten points square in a view of forty: the sample at (20, 70) is the view's middle, which the
  // image reaches only when stretched.
  imageView->setImage(Image::imageWithColor(Color::greenColor(), {10, 10}));
  root->addSubview(imageView);
  auto shadowed = View::create(Rect(100, 50, 30, 30));
  shadowed->setBackgroundColor(Color::blueColor());
  shadowed->layer().setShadowOpacity(1);
  shadowed->layer().setShadowOffset({10, 10});
  // Without blur the shadow has hard edges and full strength, so its colour can be checked
  // exactly. It covers x 110 to 140 and y 60 to 90, and the sample at (135, 85) lies in it but
  // outside the view, which ends at (130, 80).
  shadowed->layer().setShadowRadius(0);
  root->addSubview(shadowed);

  auto img = root->snapshot(2);
  EXPECT_TRUE(near(at(*img, 20, 20), Color::blueColor()));
  EXPECT_TRUE(near(at(*img, 1, 1), Color::whiteColor())) << "outside the drawn circle";
  // Steps of half a point visit each pixel of the label once at scale 2. Low green tells red text
  // from the white background, whose red is just as high. The bound is low, so that the exact
  // shape of the glyphs does not matter.
  int redInk = 0;
  for (double x = 50; x < 150; x += 0.5)
    for (double y = 0; y < 40; y += 0.5)
      if (at(*img, x, y).red() > 0.9 && at(*img, x, y).green() < 0.2) ++redInk;
  EXPECT_GT(redInk, 100) << "the label's text";
  EXPECT_TRUE(near(at(*img, 20, 70), Color::greenColor())) << "stretched image";
  EXPECT_TRUE(near(at(*img, 135, 85), Color::blackColor(), 0.05)) << "shadow below and right";
  EXPECT_TRUE(near(at(*img, 115, 65), Color::blueColor()));
}

TEST_F(KitTest, WriteSnapshotWritesAPngThatReadsBack) {
  auto v = View::create(Rect(0, 0, 30, 20));
  v->setBackgroundColor(Color::redColor());
  auto path = sandbox.home() / "shot.png";
  ASSERT_TRUE(v->writeSnapshot(path, 2));
  std::ifstream in(path, std::ios::binary);
  // Reads to the end of the file: the empty braces make the default iterator, which stands for the
  // end of the stream.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto back = Image::imageWithData(bytes);
  ASSERT_TRUE(back);
  // 30 by 20 points at scale 2 make 60 by 40 pixels, so pixel (30, 20) below is the middle.
  EXPECT_EQ(back->pixelWidth(), 60);
  EXPECT_TRUE(near(back->colorAtPixel(30, 20), Color::redColor()));
}

// Children that stick out of a view that does not clip stay visible when the view is faded or shadowed
// (a tooltip's arrow hangs below its body).
TEST_F(KitTest, ChildrenOutsideAFadedOrShadowedViewAreDrawn) {
  struct Case {
    const char* name;
    std::function<void(View&)> look;
  };
  const Case cases[] = {
      {"alpha", [](View& v) { v.setAlpha(0.5); }},
      {"shadow", [](View& v) {
         v.layer().setShadowOpacity(0.5);
         v.layer().setShadowRadius(2);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window->setBackgroundColor(Color::whiteColor());
    auto body = View::create(Rect(40, 40, 60, 30));
    body->setBackgroundColor(Color::blueColor());
    auto arrow = View::create(Rect(20, 30, 20, 20));  // below the body's bottom edge
    arrow->setBackgroundColor(Color::redColor());
    auto left = View::create(Rect(-30, 0, 20, 10));  // left of the body
    left->setBackgroundColor(Color::redColor());
    body->addSubview(arrow);
    body->addSubview(left);
    c.look(*body);
    window->addSubview(body);
    auto img = window->snapshot();
    // In the window the arrow covers x 60 to 80 and y 70 to 90, the other child x 10 to 30 and y
    // 40 to 50; both points lie in a child and outside the body.
    Color below = at(*img, 70, 80), beside = at(*img, 15, 45);
    EXPECT_GT(below.red(), 0.9);
    // Half-faded red over white has a green of 0.5 and full red has 0, so one bound serves both
    // cases, while a missing child would leave white with a green of 1.
    EXPECT_LT(below.green(), 0.6);
    EXPECT_GT(beside.red(), 0.9);
    EXPECT_LT(beside.green(), 0.6);
    // Takes this case's body away so that the next snapshot cannot show its children.
    body->removeFromSuperview();
  }
}

namespace {
// Clears its rectangle before drawing, as a control that repaints itself from scratch does.
class Clearing : public View {
 public:
  static std::shared_ptr<Clearing> create(Rect f) { return make<Clearing>(f); }
  void drawRect(GraphicsContext& ctx, const Rect&) override {
    // Clearing may wipe only what this view has drawn itself. The parent's background lies beneath
    // and has to show through the cleared part.
    ctx.clearRect(bounds());
    ctx.setFillColor(Color::blueColor());
    ctx.fillRect(Rect(0, 0, 4, 4));
  }

 protected:
  using View::View;
};
}  // namespace

TEST_F(KitTest, AControlThatClearsDrawsNothingOverItsParent) {
  window->setBackgroundColor(Color::whiteColor());
  auto parent = View::create(Rect(0, 0, 200, 100));
  parent->setBackgroundColor(Color::redColor());
  parent->addSubview(Clearing::create(Rect(50, 20, 100, 40)));
  window->addSubview(parent);
  auto img = window->snapshot();
  // The middle of the clearing view, where it paints nothing after the clear; the next sample is
  // at (2, 2) inside it, within the blue square.
  EXPECT_TRUE(near(at(*img, 100, 40), Color::redColor()));
  EXPECT_TRUE(near(at(*img, 52, 22), Color::blueColor()));
}

// A rounded field's white fill stays inside its rounded edge, so its corner shows what lies beneath.
TEST_F(KitTest, RoundedFieldsShowTheirParentAtTheirCorners) {
  auto parent = View::create(Rect(0, 0, 320, 100));
  parent->setBackgroundColor(Color::redColor());
  auto field = TextField::create(Rect(10, 10, 200, 30));
  field->setBorderStyle(TextBorderStyle::RoundedRect);
  parent->addSubview(field);
  auto bar = SearchBar::create(Rect(0, 50, 320, 44));
  bar->setBarTintColor(Color::fromRGB255(201, 201, 206));
  parent->addSubview(bar);
  window->addSubview(parent);
  auto img = window->snapshot();
  bar->layoutIfNeeded();
  // This frame is in the bar's coordinates. The bar sits at (0, 50) in its parent, so the cases
  // add 50 to y and nothing to x. The layout call before it makes sure that the field has its
  // place.
  Rect inBar = bar->searchField()->frame();
  struct Case {
    Point corner, middle;
    Color beneath;
  };
  const Case cases[] = {
      {{10.5, 10.5}, {110, 25}, Color::redColor()},
      {{inBar.origin.x + 0.5, 50 + inBar.origin.y + 0.5}, {160, 50 + inBar.midY()}, Color::fromRGB255(201, 201, 206)},
      {{inBar.maxX() - 0.5, 50 + inBar.maxY() - 0.5}, {200, 50 + inBar.midY()}, Color::fromRGB255(201, 201, 206)},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(near(at(*img, c.corner.x, c.corner.y), c.beneath)) << c.corner.x << "," << c.corner.y;
    EXPECT_TRUE(near(at(*img, c.middle.x, c.middle.y), Color::whiteColor())) << c.middle.x << "," << c.middle.y;
  }
}

// Snapshots and faded views draw into bitmaps kept from the frame before: nothing of that frame shows
// where the new one draws nothing.
TEST_F(KitTest, AKeptBitmapShowsNothingOfTheFrameBefore) {
  // Root and the faded view have no background, so a pixel that nothing draws must have an alpha
  // of exactly 0; leftovers from an earlier frame would raise it.
  auto root = View::create(Rect(0, 0, 100, 60));
  auto faded = View::create(Rect(0, 0, 40, 40));
  faded->setAlpha(0.5);
  root->addSubview(faded);
  auto inside = View::create(Rect(0, 0, 40, 40));
  inside->setBackgroundColor(Color::redColor());
  faded->addSubview(inside);
  auto first = root->snapshot(2);
  // Red at half alpha gives about 0.5.
  EXPECT_GT(at(*first, 10, 10).alpha(), 0.4);

  inside->setFrame(Rect(20, 20, 20, 20));  // the faded view's own bitmap keeps its size
  // The faded view now covers x 50 to 90 and y 10 to 50, and the red square in it x 70 to 90 and y
  // 30 to 50. So (55, 15) is a spot of the faded view that was red in the first frame and is empty
  // now.
  faded->setCenter({70, 30});
  auto second = root->snapshot(2);
  EXPECT_EQ(at(*second, 10, 10).alpha(), 0) << "the faded view was here";
  EXPECT_EQ(at(*second, 55, 15).alpha(), 0) << "the red square left this corner of the faded view";
  EXPECT_GT(at(*second, 85, 45).alpha(), 0.4);

  faded->setHidden(true);
  auto third = root->snapshot(2);
  EXPECT_EQ(at(*third, 85, 45).alpha(), 0);
  EXPECT_EQ(third->pixelWidth(), 200);
  root->setFrame(Rect(0, 0, 50, 60));
  EXPECT_EQ(root->snapshot(2)->pixelWidth(), 100) << "another size, another bitmap";
}

namespace {
// Counts the times it is asked to draw.
class CountedDrawing : public View {
 public:
  // Views are made anew for each case, so after one snapshot this is 0 or 1.
  int draws = 0;
  void drawRect(GraphicsContext& ctx, const Rect&) override {
    ++draws;
    ctx.setFillColor(Color::greenColor());
    ctx.fillRect(bounds());
  }

 protected:
  using View::View;
};
}  // namespace

// Pages of a paging view lie side by side in a view that clips: the ones out of sight, even those whose
// edge touches the shown one, are not drawn at all; a page partly in sight is.
TEST_F(KitTest, AClippingViewOutOfSightIsNotDrawn) {
  auto root = View::create(Rect(0, 0, 100, 60));
  auto pages = View::create(Rect(0, 0, 100, 60));
  // Clipping, here and on the page, is what allows a page out of sight to be skipped whole:
  // nothing inside it can stick out into view.
  pages->setClipsToBounds(true);
  root->addSubview(pages);
  struct Case {
    const char* page;
    Rect frame;
    bool drawn;
  };
  const Case cases[] = {{"shown", Rect(0, 0, 100, 60), true},
                        {"right, touching", Rect(100, 0, 100, 60), false},
                        {"left, touching", Rect(-100, 0, 100, 60), false},
                        {"below, touching", Rect(0, 60, 100, 60), false},
                        {"far right", Rect(300, 0, 100, 60), false},
                        {"half in sight", Rect(50, 0, 100, 60), true}};
  for (const auto& c : cases) {
    auto page = View::make<View>(c.frame);
    page->setClipsToBounds(true);
    auto content = View::make<CountedDrawing>(Rect(0, 0, 100, 60));
    page->addSubview(content);
    pages->addSubview(page);
    auto image = root->snapshot(2);
    EXPECT_EQ(content->draws, c.drawn ? 1 : 0) << c.page;
    // x 75 lies in the page that is half in sight, which covers 50 to 150, so the pixel must agree
    // with the count.
    EXPECT_EQ(at(*image, 75, 30).green() > 0.9, c.drawn) << c.page;
    page->removeFromSuperview();
  }
}

// A view that lets its subviews out draws nothing of its own out of sight (a pull-to-refresh header
// above a list's top), but a subview of it that reaches into sight is still drawn.
TEST_F(KitTest, AViewOutOfSightDrawsOnlyTheSubviewsItLetsIntoSight) {
  auto root = View::create(Rect(0, 0, 100, 60));
  auto list = View::create(Rect(0, 0, 100, 60));
  list->setClipsToBounds(true);
  root->addSubview(list);
  struct Case {
    const char* name;
    Rect header;
    Rect inside;  // the header's subview, in the header's coordinates
    bool headerDrawn, insideDrawn;
  };
  // The list shows y 0 to 60. A header at -60 ends at 0, so its subview at 20 with height 40 ends
  // at 0 too and stays hidden, while the one at 40 with height 60 runs from -20 to 40 and shows. A
  // header at -30 shows its lower half, but its subview ends at -10.
  const Case cases[] = {
      {"above, touching; its subview too", Rect(0, -60, 100, 60), Rect(0, 20, 100, 40), false, false},
      {"above; its subview hangs into sight", Rect(0, -60, 100, 60), Rect(0, 40, 100, 60), false, true},
      {"half in sight", Rect(0, -30, 100, 60), Rect(0, 0, 100, 20), true, false},
      {"in sight", Rect(0, 0, 100, 60), Rect(0, 0, 100, 60), true, true},
  };
  for (const auto& c : cases) {
    auto header = View::make<CountedDrawing>(c.header);
    auto inside = View::make<CountedDrawing>(c.inside);
    header->addSubview(inside);
    list->addSubview(header);
    auto image = root->snapshot(2);
    EXPECT_EQ(header->draws, c.headerDrawn ? 1 : 0) << c.name;
    EXPECT_EQ(inside->draws, c.insideDrawn ? 1 : 0) << c.name;
    // Either view can turn y 10 green: the subview when it is drawn, or the header when it reaches
    // below 10, as the half-hidden one does by ending at 30.
    EXPECT_EQ(at(*image, 50, 10).green() > 0.9, c.insideDrawn || c.header.maxY() > 10) << c.name;
    header->removeFromSuperview();
  }
}

namespace {
// Classes that draw in every way a class can say so, and ones that only inherit View's drawing.
class DrawsInProtected : public View {
 protected:
  using View::View;
  void drawRect(GraphicsContext& ctx, const Rect&) override {
    ctx.setFillColor(Color::greenColor());
    ctx.fillRect(bounds());
  }
};
class DrawsInPrivate : public View {
 protected:
  using View::View;

 private:
  // Access plays no part in overriding: a call through View still lands here, so a private
  // override counts as drawing like any other.
  void drawRect(GraphicsContext& ctx, const Rect&) override {
    ctx.setFillColor(Color::greenColor());
    ctx.fillRect(bounds());
  }
};
// Declares no drawRect of its own, so a look at this class alone would miss that it draws.
class InheritsItsDrawing : public DrawsInProtected {
 protected:
  using DrawsInProtected::DrawsInProtected;
};
class DrawsItsLayer : public View {
 protected:
  using View::View;
  // Draws through the layer's contents and leaves drawRect alone, so checking for drawRect is not
  // enough to call a class one that draws nothing.
  void drawLayerContents(GraphicsContext& ctx) override {
    ctx.setFillColor(Color::greenColor());
    ctx.fillRect(bounds());
  }
};
class DrawsNothing : public View {
 protected:
  using View::View;
};
}  // namespace

// A view whose class draws nothing of its own is drawn without a frame for it; every class that draws,
// however it says so, is still drawn.
TEST_F(KitTest, EveryViewThatDrawsIsDrawnAndOneThatDrawsNothingShowsItsBackgroundAndSubviews) {
  struct Case {
    const char* name;
    std::shared_ptr<View> view;
  };
  const Rect frame(0, 0, 40, 40);
  const Case drawing[] = {
      {"drawRect in a protected override", View::make<DrawsInProtected>(frame)},
      {"drawRect in a private override", View::make<DrawsInPrivate>(frame)},
      {"drawRect inherited from a drawing class", View::make<InheritsItsDrawing>(frame)},
      {"its layer's contents drawn", View::make<DrawsItsLayer>(frame)},
  };
  // These views have no background and no subviews, so green can come only from the class's own
  // drawing.
  for (const auto& c : drawing) {
    auto image = c.view->snapshot(1);
    EXPECT_GT(at(*image, 20, 20).green(), 0.9) << c.name;
  }
  const Case plain[] = {
      {"a plain view", View::create(frame)},
      {"a class that draws nothing of its own", View::make<DrawsNothing>(frame)},
  };
  for (const auto& c : plain) {
    c.view->setBackgroundColor(Color::redColor());
    // Covers the left half of the view: x 10 must show the subview and x 30 the red background,
    // though the view itself has nothing to draw.
    c.view->addSubview(View::make<DrawsInProtected>(Rect(0, 0, 20, 40)));
    auto image = c.view->snapshot(1);
    EXPECT_TRUE(near(at(*image, 10, 20), Color::greenColor())) << c.name;
    EXPECT_TRUE(near(at(*image, 30, 20), Color::redColor())) << c.name;
  }
}
