// The platform controls in their states, the faces of the sans family, the layer looks.
#include <cmath>
#include <string>
#include <utility>

#include "GalleryParts.h"
#include "platform/foundation/Clock.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/kit/ActivityIndicatorView.h"
#include "platform/kit/Button.h"
#include "platform/kit/DatePicker.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/PageControl.h"
#include "platform/kit/ProgressOverlay.h"
#include "platform/kit/ProgressView.h"
#include "platform/kit/SearchBar.h"
#include "platform/kit/Screen.h"
#include "platform/kit/SegmentedControl.h"
#include "platform/kit/Switch.h"
#include "platform/kit/TextField.h"
#include "platform/kit/TextView.h"

using namespace platform;

namespace gallery {

namespace {

// Builds the controls sample page: a Gallery collects captioned rows of platform views, and finish
// turns them into the one view that drawPage snapshots at scale 2. The small helpers each hand
// back a fresh sample, and controlsPage configures the rest in place before passing it to row.
// States such as highlighted, selected or half-way are set directly on the controls, so no touch
// is needed to reach them. The date sample reads the shared clock, so the page depends on
// drawingConditions having installed the fixed one first.
std::shared_ptr<Label> label(const std::string& text, Rect frame, int lines, LineBreakMode mode) {
  auto l = Label::create(frame);
  l->setText(text);
  l->setNumberOfLines(lines);
  l->setLineBreakMode(mode);
  l->setFont(Font::fontWithName("HelveticaNeue", 13));
  l->setBackgroundColor(Color::whiteColor());
  return l;
}

// Draws a five-pointed star by walking ten corners around the centre (10, 10), 36 degrees apart,
// alternating between an outer and an inner radius. The bitmap is 20 by 20 points at scale 2, and
// the outer radius of 9.5 leaves half a point of margin at the tips.
std::shared_ptr<Image> starImage(Color fill) {
  auto ctx = GraphicsContext::createBitmap({20, 20}, 2);
  ctx->setFillColor(fill);
  ctx->beginPath();
  for (int i = 0; i < 10; ++i) {
    // Even corners are tips and odd ones are notches. Starting at -90 degrees puts corner 0 at
    // (10, 0.5); corner 1, at -54 degrees with radius 4, lands at about (12.35, 6.76).
    double r = i % 2 ? 4 : 9.5, a = -M_PI / 2 + i * M_PI / 5;
    Point p{10 + r * std::cos(a), 10 + r * std::sin(a)};
    // The first corner has to open the subpath; the other nine extend it, and closePath draws the
    // last edge back to the first tip.
    if (i == 0) ctx->moveToPoint(p);
    else ctx->addLineToPoint(p);
  }
  ctx->closePath();
  ctx->fillPath();
  return ctx->makeImage();
}

// The state argument is a set of ControlState bits, turned into the button's separate flags below.
// The button therefore shows the state as if it had been reached by use, and bits could be
// combined in one call.
std::shared_ptr<Button> button(const std::string& title, unsigned state) {
  auto b = Button::buttonWithType(ButtonType::System);
  b->setTitleForState(title, ControlState::Normal);
  b->setTitleForState(title + " (sel)", ControlState::Selected);
  // The 24-point picture has 8-point caps on every side, so only the middle 8 by 8 points stretch
  // and the rounded corners keep their shape at any button width.
  b->setBackgroundImageForState(roundedImage(Color::whiteColor(), {24, 24})->resizableImageWithCapInsets({8, 8, 8, 8}),
                                ControlState::Normal);
  b->setBackgroundImageForState(roundedImage(Color::fromRGB255(200, 220, 255), {24, 24})->resizableImageWithCapInsets({8, 8, 8, 8}),
                                ControlState::Highlighted);
  b->setContentEdgeInsets({6, 12, 6, 12});
  b->setHighlighted(state & ControlState::Highlighted);
  b->setSelected(state & ControlState::Selected);
  // Disabled is the one bit that is inverted, because the control stores whether it is enabled.
  b->setEnabled(!(state & ControlState::Disabled));
  // Sizing comes last because the fitted size depends on the title, the insets and the flags; a
  // selected button carries the longer title ending in (sel).
  b->sizeToFit();
  return b;
}

// The look is applied to the new view before this returns and is not kept, so a temporary lambda
// is fine. Each call makes its own view, which keeps one look from leaking into the next sample.
std::shared_ptr<View> swatch(const std::function<void(View&)>& look) {
  auto v = View::create(Rect(0, 0, 70, 50));
  v->setBackgroundColor(Color::fromRGB255(0, 122, 255));
  look(*v);
  return v;
}

}  // namespace

std::shared_ptr<View> controlsPage() {
  Gallery g;

  std::vector<std::shared_ptr<View>> faces;
  const std::pair<const char*, const char*> weights[] = {
      {"HelveticaNeue-Light", "Light 17"}, {"HelveticaNeue", "Regular 17"}, {"HelveticaNeue-Medium", "Medium 17"},
      {"HelveticaNeue-Bold", "Bold 17"}};
  for (const auto& [face, shown] : weights) {
    auto l = label(shown, Rect(0, 0, 140, 24), 1, LineBreakMode::TruncateTail);
    // Replaces the 13-point regular font that label() has just set, so the samples differ in face
    // only and share the size 17.
    l->setFont(Font::fontWithName(face, 17));
    faces.push_back(l);
  }
  g.row("Fonts: light, regular, medium, bold", 26, faces);

  const std::string text = "Registration opens at nine in the main hall next to the coffee stand.";
  AttributedString marked(text);
  // The range is a start and a length counted in the text above: 13 characters for the first word
  // and its space, 6 for the second and 3 for the third give 22. Rewording the start of the text
  // means recounting this.
  marked.addBold({22, 4});  // "nine"
  auto styled = Label::create(Rect(0, 0, 200, 36));
  styled->setAttributedText(marked);
  styled->setNumberOfLines(2);
  styled->setFont(Font::fontWithName("HelveticaNeue", 13));
  styled->setBackgroundColor(Color::whiteColor());
  g.row("Label: one line, head / middle / tail truncation", 22,
        {label(text, Rect(0, 0, 190, 20), 1, LineBreakMode::TruncateHead),
         label(text, Rect(0, 0, 190, 20), 1, LineBreakMode::TruncateMiddle),
         label(text, Rect(0, 0, 190, 20), 1, LineBreakMode::TruncateTail)});
  // A line count of 0 means no limit, so the first label wraps as far as its 56-point frame
  // allows, while the second stops at two lines and truncates the tail.
  g.row("Label: wrapped, two lines, bold range", 60,
        {label(text, Rect(0, 0, 190, 56), 0, LineBreakMode::WordWrap),
         label(text, Rect(0, 0, 190, 36), 2, LineBreakMode::TruncateTail), styled});

  g.row("Button: normal, highlighted, selected, disabled", 40,
        {button("Attend", ControlState::Normal), button("Attend", ControlState::Highlighted),
         button("Attend", ControlState::Selected), button("Attend", ControlState::Disabled)});
  auto withImage = Button::create(Rect(0, 0, 120, 36));
  withImage->setImageForState(starImage(Color::fromRGB255(255, 149, 0)), ControlState::Normal);
  // The leading space in the title is what separates it from the picture.
  withImage->setTitleForState(" Favourite", ControlState::Normal);
  withImage->setTitleColorForState(Color::blackColor(), ControlState::Normal);
  withImage->titleLabel()->setFont(Font::fontWithName("HelveticaNeue", 15));
  withImage->setBackgroundColor(Color::whiteColor());
  withImage->layer().setCornerRadius(8);
  auto custom = Button::create(Rect(0, 0, 120, 36));
  custom->setTitleForState("Custom", ControlState::Normal);
  custom->setBackgroundColor(Color::fromRGB255(52, 199, 89));
  // Half of the 36-point height, which rounds the ends into semicircles.
  custom->layer().setCornerRadius(18);
  g.row("Button: image and title, custom colours", 40, {withImage, custom});

  auto on = Switch::create();
  on->setOn(true);
  auto disabledSwitch = Switch::create();
  disabledSwitch->setEnabled(false);
  g.row("Switch: off, on, disabled", 34, {Switch::create(), on, disabledSwitch});

  auto none = SegmentedControl::createWithItems({"Day", "Track", "Mine"});
  none->setFrame(Rect(0, 0, 200, 29));
  auto chosen = SegmentedControl::createWithItems({"Day", "Track", "Mine"});
  chosen->setFrame(Rect(0, 0, 200, 29));
  // Segment indexes start at 0, so Track is chosen and Mine, at index 2, is the disabled one. The
  // first control never gets an index and shows the unselected look.
  chosen->setSelectedSegmentIndex(1);
  chosen->setEnabledForSegmentAtIndex(false, 2);
  g.row("Segmented: none, selected with a disabled segment", 32, {none, chosen});

  auto dark = View::create(Rect(0, 0, 200, 37));
  dark->setBackgroundColor(Color::darkGrayColor());
  auto pages = PageControl::create(Rect(0, 0, 200, 37));
  pages->setNumberOfPages(5);
  // Pages count from 0, so this marks the third of five dots.
  pages->setCurrentPage(2);
  dark->addSubview(pages);
  auto tinted = PageControl::create(Rect(0, 0, 120, 37));
  tinted->setNumberOfPages(4);
  tinted->setPageIndicatorTintColor(Color::lightGrayColor());
  tinted->setCurrentPageIndicatorTintColor(Color::fromRGB255(0, 122, 255));
  g.row("Page control: light on dark, tinted", 40, {dark, tinted});

  auto grayIndicator = ActivityIndicatorView::createWithStyle(ActivityIndicatorViewStyle::Gray);
  grayIndicator->startAnimating();
  auto largeBack = View::create(Rect(0, 0, 50, 50));
  largeBack->setBackgroundColor(Color::darkGrayColor());
  auto large = ActivityIndicatorView::createWithStyle(ActivityIndicatorViewStyle::WhiteLarge);
  // The centre is in the coordinates of the 50-point backdrop, so it has to change together with
  // that size.
  large->setCenter({25, 25});
  large->startAnimating();
  largeBack->addSubview(large);
  auto stopped = ActivityIndicatorView::createWithStyle(ActivityIndicatorViewStyle::Gray);
  // This indicator is never started, and by default a stopped one hides itself; without this line
  // its place in the row would be blank.
  stopped->setHidesWhenStopped(false);
  g.row("Activity: gray, white large, stopped", 50, {grayIndicator, largeBack, stopped});

  std::vector<std::shared_ptr<View>> bars;
  // Both ends of the range and a value between them; 0.35 of the 150-point track is 52.5 points.
  for (double p : {0.0, 0.35, 1.0}) {
    auto bar = ProgressView::create(Rect(0, 0, 150, 4));
    bar->setProgress(p);
    bars.push_back(bar);
  }
  g.row("Progress: 0, 0.35, 1", 12, bars);

  auto empty = TextField::create(Rect(0, 0, 160, 30));
  empty->setBorderStyle(TextBorderStyle::RoundedRect);
  empty->setPlaceholder("E-mail");
  auto filled = TextField::create(Rect(0, 0, 160, 30));
  filled->setBorderStyle(TextBorderStyle::RoundedRect);
  filled->setText("ada@example.org");
  auto secret = TextField::create(Rect(0, 0, 160, 30));
  secret->setBorderStyle(TextBorderStyle::Line);
  secret->setSecureTextEntry(true);
  secret->setText("secret");
  secret->setBackgroundColor(Color::whiteColor());
  g.row("Text field: placeholder, text, secure", 34, {empty, filled, secret});

  auto textView = TextView::create(Rect(0, 0, 300, 70));
  textView->setText(text + " Bring your badge; doors close at ten.");
  textView->setFont(Font::fontWithName("HelveticaNeue", 14));
  textView->layer().setBorderWidth(1);
  textView->layer().setBorderColor(Color::lightGrayColor());
  g.row("Text view", 72, {textView});

  std::vector<std::shared_ptr<View>> modes;
  // One 60 by 30 picture goes into four 50 by 50 views, so every mode has to treat it differently.
  // Fill distorts it to 50 by 50, fit gives 50 by 25, aspect fill gives 100 by 50 with 25 points
  // cut from each side, and centre keeps its size and loses 5 points left and right.
  auto wide = roundedImage(Color::fromRGB255(255, 45, 85), {60, 30});
  for (auto mode : {ContentMode::ScaleToFill, ContentMode::ScaleAspectFit, ContentMode::ScaleAspectFill, ContentMode::Center}) {
    auto iv = ImageView::create(Rect(0, 0, 50, 50));
    iv->setImage(wide);
    iv->setContentMode(mode);
    // Without clipping, the aspect fill and centre pictures would spill past their frames towards
    // the neighbouring samples.
    iv->setClipsToBounds(true);
    iv->setBackgroundColor(Color::whiteColor());
    iv->layer().setBorderWidth(1);
    iv->layer().setBorderColor(Color::lightGrayColor());
    modes.push_back(iv);
  }
  g.row("Image view: fill, fit, aspect fill, centre", 52, modes);

  g.row("Layer look: radius, border, shadow, alpha, rotation", 70,
        {swatch([](View& v) { v.layer().setCornerRadius(12); }),
         swatch([](View& v) {
           v.layer().setBorderWidth(3);
           v.layer().setBorderColor(Color::blackColor());
         }),
         swatch([](View& v) {
           v.layer().setShadowOpacity(0.6);
           v.layer().setShadowOffset({0, 4});
           v.layer().setShadowRadius(4);
         }),
         swatch([](View& v) { v.setAlpha(0.4); }),
         swatch([](View& v) { v.setTransform(AffineTransform::makeRotation(M_PI / 12)); })});

  auto when = DatePicker::create(Rect(0, 0, 290, 216));
  when->setDatePickerMode(DatePickerMode::DateAndTime);
  // drawPage installs a manual clock at a fixed instant before building the page, so this date is
  // the same in each run. Reading the system time instead would make the picture change.
  when->setDate(Date(Clock::currentTime()));
  when->setBackgroundColor(Color::whiteColor());
  auto lead = DatePicker::create(Rect(0, 0, 250, 216));
  lead->setDatePickerMode(DatePickerMode::CountDownTimer);
  lead->setMinuteInterval(5);
  // The duration is in seconds: 1500 is 25 minutes, a multiple of the five-minute interval set
  // above, so the wheel can show it exactly.
  lead->setCountDownDuration(25 * 60);
  lead->setBackgroundColor(Color::whiteColor());
  g.row("Date picker: date and time, count-down", 218, {when, lead});

  auto search = SearchBar::create(Rect(0, 0, 280, 44));
  search->setPlaceholder("Search sessions");
  auto searched = SearchBar::create(Rect(0, 0, 280, 44));
  searched->setText("keynote");
  g.row("Search bar: placeholder, text", 46, {search, searched});

  std::vector<std::shared_ptr<View>> pies;
  for (double p : {0.25, 0.6}) {
    auto host = View::create(Rect(0, 0, 110, 110));
    // The overlay takes the host's bounds, not its frame, because it is placed in the host's own
    // coordinates. Each overlay gets its own host, so it covers that sample alone.
    auto hud = ProgressOverlay::create(host->bounds());
    host->addSubview(hud);
    hud->setMode(ProgressOverlayMode::Determinate);
    hud->setProgress(p);
    hud->show(false);
    pies.push_back(host);
  }
  // No-break spaces keep each figure with its sign when the caption wraps.
  g.row("Progress overlay: 25\u00a0%, 60\u00a0%", 112, pies);

  return g.finish();
}

}  // namespace gallery
