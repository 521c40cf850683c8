// Every control that can be turned off, beside its enabled self: the platform's buttons, switches,
// segments, fields and bar items, and the application's check box, footer, floating and bar buttons and
// the collapsed picker's ends.
#include <memory>
#include <string>

#include "GalleryParts.h"
#include "PickerSample.h"
#include "platform/graphics/Image.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/SegmentedControl.h"
#include "platform/kit/Switch.h"
#include "platform/kit/TextField.h"
#include "ui/KTButton.h"
#include "ui/KTCheckBox.h"
#include "ui/KTFloatingButton.h"
#include "ui/KTFooterButton.h"
#include "ui/KTUIBarButtonItem.h"

using namespace platform;
using namespace kestroval;

namespace gallery {

namespace {

// Builds the page that compares controls in their enabled and disabled states. Most samples come
// from a small lambda taking the flag, so both versions of a control share the same setup and
// differ only in that flag. The titled helper sets the title and the flag and returns the same
// button with its concrete type kept, so callers can go on configuring it; onWhite centres a
// finished control on a white backdrop. The rows go into a Gallery, whose finish yields the view
// that drawPage snapshots.
template <class B>
std::shared_ptr<B> titled(std::shared_ptr<B> button, const std::string& title, bool enabled) {
  button->setTitleForState(title, ControlState::Normal);
  button->setEnabled(enabled);
  return button;
}

// Only the centre of the content is set, so it keeps its own size and must already be sized when
// it arrives here. The size argument is that of the backdrop.
std::shared_ptr<View> onWhite(const std::shared_ptr<View>& content, Size size) {
  auto back = View::create(Rect({0, 0}, size));
  back->setBackgroundColor(Color::whiteColor());
  content->setCenter({size.width / 2, size.height / 2});
  back->addSubview(content);
  return back;
}

std::shared_ptr<View> barWithItems(bool enabled) {
  // The application's bar colour, which its own bar buttons are themed for.
  auto bar = NavigationBar::create(Rect(0, 0, 280, NavigationBar::kHeight));
  bar->setBarTintColor(Color::fromRGB255(50, 59, 65));
  bar->setTitleColor(Color::whiteColor());
  auto item = NavigationItem::create("Notes");
  auto edit = BarButtonItem::createWithTitle("Edit");
  edit->setEnabled(enabled);
  auto back = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton("Back", true, true);
  // The button is disabled directly, since it is wrapped as a custom view on the next line; the
  // Edit item above is a plain bar item and carries the flag itself.
  back->setEnabled(enabled);
  item->setLeftBarButtonItem(BarButtonItem::createWithCustomView(back));
  item->setRightBarButtonItem(edit);
  bar->pushNavigationItem(item);
  // Lays the bar out at once, after the item with both its buttons has been pushed.
  bar->layoutIfNeeded();
  return bar;
}

}  // namespace

std::shared_ptr<View> disabledPage() {
  Gallery g;

  auto systemButton = [](bool enabled) {
    auto b = titled(Button::buttonWithType(ButtonType::System), "Attend", enabled);
    // Fitting has to follow the title and come before onWhite, which centres the button by its
    // final size.
    b->sizeToFit();
    return onWhite(b, {100, 36});
  };
  g.row("System button: enabled, disabled", 36, {systemButton(true), systemButton(false)});

  auto imageButton = [](bool enabled) {
    auto b = Button::create(Rect(0, 0, 140, 36));
    b->setBackgroundImageForState(roundedImage(Color::fromRGB255(0, 122, 255), {24, 24})->resizableImageWithCapInsets({8, 8, 8, 8}),
                                  ControlState::Normal);
    b->setImageForState(Image::imageWithColor(Color::whiteColor(), {12, 12}), ControlState::Normal);
    // The two leading spaces keep the text off the picture. The result can be dropped because
    // titled returns the pointer it was given.
    titled(b, "  Download", enabled);
    return b;
  };
  g.row("Button with pictures: enabled, disabled", 36, {imageButton(true), imageButton(false)});

  auto onSwitch = Switch::create();
  // The switch is turned on as well as disabled, so the row shows that the disabled look still
  // tells on from off.
  onSwitch->setOn(true);
  onSwitch->setEnabled(false);
  auto offSwitch = Switch::create();
  offSwitch->setEnabled(false);
  g.row("Switch: disabled on, disabled off", 34, {onSwitch, offSwitch});

  auto segments = SegmentedControl::createWithItems({"Day", "Track", "Mine"});
  segments->setFrame(Rect(0, 0, 200, 29));
  segments->setSelectedSegmentIndex(0);
  // This disables the control as a whole, whereas the second control below stays enabled and loses
  // only Track, at index 1. Both keep Day selected, so the selected segment can be compared in
  // each case.
  segments->setEnabled(false);
  auto oneOff = SegmentedControl::createWithItems({"Day", "Track", "Mine"});
  oneOff->setFrame(Rect(0, 0, 200, 29));
  oneOff->setSelectedSegmentIndex(0);
  oneOff->setEnabledForSegmentAtIndex(false, 1);
  g.row("Segmented: all disabled, one segment disabled", 32, {segments, oneOff});

  auto field = [](bool enabled) {
    auto f = TextField::create(Rect(0, 0, 180, 30));
    f->setBorderStyle(TextBorderStyle::RoundedRect);
    f->setText("ada@example.org");
    f->setEnabled(enabled);
    return f;
  };
  g.row("Text field: enabled, disabled", 34, {field(true), field(false)});

  g.row("Bar items: enabled, disabled", NavigationBar::kHeight, {barWithItems(true), barWithItems(false)});

  auto box = [](bool checked) {
    auto b = KTCheckBox::create(Rect(0, 0, 22, 22));
    b->setChecked(checked);
    // The check box takes a disabled flag, the reverse of the enabled flag used by the other
    // controls here, so true means off. The argument of the lambda is the check mark, not the
    // state.
    b->setDisabled(true);
    return b;
  };
  g.row("Check box: disabled off, disabled on", 26, {box(false), box(true)});

  auto footer = [](bool enabled) {
    auto b = titled(KTFooterButton::create(Rect(0, 0, 140, 44)), "Attend", enabled);
    // The colour is given for the normal state alone. With none set for the disabled state the
    // title falls back to it, which is what the caption of the disabled row points out.
    b->setTitleColorForState(Color::fromRGB255(0, 122, 255), ControlState::Normal);
    return onWhite(b, {140, 44});
  };
  auto floating = [](bool enabled) {
    auto b = titled(KTFloatingButton::create(Rect(0, 0, 140, 44)), "Scan", enabled);
    b->setTitleColorForState(Color::whiteColor(), ControlState::Normal);
    b->setBackgroundColor(Color::fromRGB255(0, 122, 255));
    // Half of the 44-point height, for fully round ends. This button brings its own blue
    // background and so needs no white backdrop.
    b->layer().setCornerRadius(22);
    return b;
  };
  auto plain = [](bool enabled) {
    auto b = titled(KTButton::create(Rect(0, 0, 120, 44)), "Redeem", enabled);
    b->setTitleColorForState(Color::fromRGB255(0, 122, 255), ControlState::Normal);
    return onWhite(b, {120, 44});
  };
  g.row("Footer, floating, plain button: enabled", 44, {footer(true), floating(true), plain(true)});
  g.row("Footer, floating, plain button: disabled (titles keep their normal colour)", 44, {footer(false), floating(false), plain(false)});

  // Three days whose labels count from 1 while their indexes count from 0: index 0 reads Day 1 and
  // index 2 reads Day 3. The static object is shared by both samples and by later calls. If the
  // count changes, the last-day sample below must use the new count minus one.
  static auto days = std::make_shared<PickerDays>(3, [](int i) { return "Day " + std::to_string(i + 1); });
  g.row("Collapsed picker: first day, previous off", 48, {collapsedPickerSample(days, 0, false, 48)});
  g.row("Collapsed picker: last day, next off", 48, {collapsedPickerSample(days, 2, false, 48)});
  return g.finish();
}

}  // namespace gallery
