// Light and dark side by side: the phone screen under a light and a black bar, the application's bar
// buttons and their theater form, link rows in both looks, spinners and search bars.
#include <memory>
#include <string>

#include "GalleryParts.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ActivityIndicatorView.h"
#include "platform/kit/Application.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/SearchBar.h"
#include "platform/kit/Window.h"
#include "ui/KTButtonTable.h"
#include "ui/KTObjectLink.h"
#include "ui/KTUIBarButtonItem.h"

using namespace platform;
using namespace kestroval;

namespace gallery {

namespace {

// Builds the light and dark comparison page. Each helper makes one sample, usually from a flag
// that picks the look, and darkPage calls it once per look so that the two stand side by side in a
// Gallery row. This colour is shared by the dark backdrops, the ordinary button strip and the
// search bar tint, so changing it moves them together.
const Color kDark = Color::fromRGB255(50, 59, 65);

std::shared_ptr<View> backdrop(Size size, bool dark) {
  auto back = View::create(Rect({0, 0}, size));
  back->setBackgroundColor(dark ? kDark : Color::whiteColor());
  return back;
}

std::shared_ptr<View> screenUnderBar(bool dark) {
  auto nav = scheduleScreen();
  // A light bar keeps the style that scheduleScreen gave it; only the dark variant overrides it.
  if (dark) nav->navigationBar()->setBarStyle(BarStyle::Black);
  return pictureSample(windowShot(
      nav,
      [dark](const std::shared_ptr<Window>&) {
        // The style lives on the shared application object, so both cases set it explicitly.
        // Setting it only for dark would let one sample's choice carry over into the next.
        Application::sharedApplication().setStatusBarStyle(dark ? StatusBarStyle::LightContent : StatusBarStyle::Default);
      },
      0));
}

// The drawing is a ring, not a star. The 2-point line straddles the ellipse's edge, so the ring
// reaches from 2 to 20 within the 22-point bitmap and is not cut off.
std::shared_ptr<Image> starPicture(Color colour) {
  auto ctx = GraphicsContext::createBitmap({22, 22}, 2);
  ctx->setStrokeColor(colour);
  ctx->setLineWidth(2);
  ctx->strokeEllipseInRect(Rect(3, 3, 16, 16));
  return ctx->makeImage();
}

// A strip of bar buttons as a bar holds them: back, title and picture on the application's bar colour, or
// the photo viewer's theater buttons on black.
std::shared_ptr<View> barButtons(bool theater) {
  auto strip = View::create(Rect(0, 0, 300, 44));
  strip->setBackgroundColor(theater ? Color::blackColor() : kDark);
  std::vector<std::shared_ptr<KTUIBarButtonItem>> buttons;
  if (theater) {
    buttons = {KTUIBarButtonItem::createTheaterModeWithText("Close"),
               KTUIBarButtonItem::createTheaterModeWithImg(starPicture(Color::whiteColor()))};
  } else {
    buttons = {KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton("Guide", true, true),
               KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton("Edit", false, false),
               KTUIBarButtonItem::createWithImgAndType(starPicture(Color::whiteColor()), false)};
  }
  double x = 8;
  for (const auto& b : buttons) {
    Rect f = b->frame();
    // Each button keeps the size it came with and only its origin changes: a 30-point-high button
    // sits at y 7. After a 50-point-wide first button at x 8, the next starts at 8 + 50 + 16 = 74.
    b->setFrame(Rect(x, (44 - f.size.height) / 2, f.size.width, f.size.height));
    strip->addSubview(b);
    x += f.size.width + 16;
  }
  return strip;
}

// Builds a table of up to three link rows on a matching backdrop. The rows argument must not
// exceed 3, since it indexes the two fixed arrays below. A brightness of 1 selects the dark
// backdrop; any other value gives white.
std::shared_ptr<View> linkBlock(int brightness, int rows) {
  // Being static, this target outlives every table built here, whatever kind of hold a link keeps
  // on it. Its value is never read.
  static auto owner = std::make_shared<int>(0);
  auto table = KTButtonTable::create(Rect(0, 0, 280, 10));
  // Called by hand because the table is made in code and no nib loading will do it.
  table->awakeFromNib();
  table->setThemeBrightness(brightness);
  const char* titles[] = {"Website", "Floor plan", "Opening hours"};
  const char* subtitles[] = {"www.example.org", "", "9:00 to 18:00"};
  for (int i = 0; i < rows; ++i) {
    // The middle row is the sparse case: no picture here and an empty subtitle above.
    auto icon = i == 1 ? nullptr : Image::imageWithColor(Color::fromRGB255(255, 149, 0), {30, 30});
    // The last row has nowhere to go: no arrow.
    if (i == 2)
      table->addEntry(KTObjectLink::create(titles[i], subtitles[i], std::nullopt, icon));
    else
      table->addEntry(KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
          titles[i], subtitles[i], std::nullopt, icon, owner, [](KTObjectLink&) {}));
  }
  table->refreshView();
  // The table starts with a placeholder height of 10. Refreshing and laying out must come before
  // the next line, which reads the height to size the backdrop.
  table->layoutIfNeeded();
  auto frame = backdrop({280, table->frame().size.height}, brightness == 1);
  frame->addSubview(table);
  return frame;
}

std::shared_ptr<View> spinner(ActivityIndicatorViewStyle style, bool dark) {
  auto back = backdrop({50, 50}, dark);
  auto s = ActivityIndicatorView::createWithStyle(style);
  s->setCenter({25, 25});
  s->startAnimating();
  back->addSubview(s);
  return back;
}

std::shared_ptr<View> searchBar(bool dark) {
  auto bar = SearchBar::create(Rect(0, 0, 280, 44));
  bar->setPlaceholder("Search sessions");
  // The light variant keeps the bar's default tint.
  if (dark) bar->setBarTintColor(kDark);
  return bar;
}

}  // namespace

std::shared_ptr<View> darkPage() {
  Gallery g(900);
  g.row("Phone screen: light bar with dark status text, black bar with light status text", 568,
        {screenUnderBar(false), screenUnderBar(true)});
  g.row("Bar buttons: back, title, picture on the bar colour; theater title and picture", 44, {barButtons(false), barButtons(true)});
  g.row("Link rows: light and dark; a row without a subtitle and without a picture, a row with nowhere to go",
        150, {linkBlock(0, 3), linkBlock(1, 3)});
  // With a single row, the first row is also the last, which the three-row samples above cannot
  // show.
  g.row("Link rows: one row, light and dark", 52, {linkBlock(0, 1), linkBlock(1, 1)});
  g.row("Spinner: gray on light, white and white large on dark", 50,
        {spinner(ActivityIndicatorViewStyle::Gray, false), spinner(ActivityIndicatorViewStyle::White, true),
         spinner(ActivityIndicatorViewStyle::WhiteLarge, true)});
  g.row("Search bar: light, dark tint", 44, {searchBar(false), searchBar(true)});
  return g.finish();
}

}  // namespace gallery
