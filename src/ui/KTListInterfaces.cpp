#include "ui/KTListInterfaces.h"

#include <map>
#include <mutex>
#include <tuple>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/DatePicker.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/Screen.h"
#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"
#include "ui/CollapsedPickerView.h"
#include "ui/GenericOverlayCell.h"

namespace kestroval {

namespace {

using platform::Button;
using platform::Color;
using platform::Font;
using platform::Label;
using platform::LoadedInterface;
using platform::Rect;
using platform::View;

// A phone-wide panel: the description header, the list and the action bar under it.
LoadedInterface genericOverlayInterface() {
  auto content = View::create(Rect(0, 0, 280, 306));
  auto header = View::create(Rect(0, 0, 280, 60));
  auto label = Label::create(Rect(15, 12, 250, 36));
  label->setTextColor(Color::fromRGB255(50, 59, 65));
  label->setTextAlignment(platform::TextAlignment::Center);
  header->addSubview(label);
  auto table = platform::TableView::create(Rect(0, 60, 280, 200));
  table->setBackgroundColor(Color::clearColor());
  auto actions = View::create(Rect(0, 260, 280, 46));
  actions->setBackgroundColor(Color::fromRGB255(226, 231, 234));
  auto left = Button::create(Rect(0, 1, 139, 45));
  auto right = Button::create(Rect(141, 1, 139, 45));
  // A caller's own overlay width stretches the header, its text, the list and the action bar; the two
  // buttons share the bar.
  using platform::Autoresizing::FlexibleWidth;
  for (const auto& v : std::initializer_list<std::shared_ptr<View>>{header, label, table, actions})
    v->setAutoresizingMask(FlexibleWidth);
  left->setAutoresizingMask(FlexibleWidth | platform::Autoresizing::FlexibleRightMargin);
  right->setAutoresizingMask(FlexibleWidth | platform::Autoresizing::FlexibleLeftMargin);
  for (const auto& b : {left, right}) {
    b->setBackgroundColor(Color::whiteColor());
    b->setTitleColorForState(Color::fromRGB255(30, 140, 147), platform::ControlState::Normal);
    b->titleLabel()->setFont(Font::fontWithName("HelveticaNeue-Medium", 16));
    actions->addSubview(b);
  }
  content->addSubview(header);
  content->addSubview(table);
  content->addSubview(actions);
  return {{content},
          {{"headerView", header},
           {"descriptionLabel", label},
           {"tableView", table},
           {"actionsContainer", actions},
           {"leftActionButton", left},
           {"rightActionButton", right}}};
}

LoadedInterface genericOverlayCellInterface() {
  auto cell = GenericOverlayCell::create();
  return {{cell}, {{"title", cell->title()}, {"subtitle", cell->subtitle()}}};
}

// The arrows of the bar's previous and next buttons: white chevrons, faint when the button is disabled.
std::shared_ptr<platform::Image> drawPickerChevron(bool pointsLeft, double alpha, double scale) {
  auto ctx = platform::GraphicsContext::createBitmap({10, 16}, scale);
  ctx->setStrokeColor(Color::colorWithWhite(1, alpha));
  ctx->setLineWidth(2);
  ctx->setLineCap(platform::LineCap::Round);
  ctx->setLineJoin(platform::LineJoin::Round);
  ctx->beginPath();
  double near = pointsLeft ? 8 : 2, far = pointsLeft ? 2 : 8;
  ctx->moveToPoint({near, 2});
  ctx->addLineToPoint({far, 8});
  ctx->addLineToPoint({near, 14});
  ctx->strokePath();
  return ctx->makeImage();
}

// Each bar shows the same four arrows: they are drawn once for the screen's scale and kept (images do not
// change once made).
std::shared_ptr<platform::Image> pickerChevron(bool pointsLeft, double alpha) {
  static std::mutex mutex;
  static std::map<std::tuple<bool, double, double>, std::shared_ptr<platform::Image>> drawn;
  const double scale = platform::Screen::mainScreen().scale();
  std::lock_guard lock(mutex);
  auto& image = drawn[{pointsLeft, alpha, scale}];
  if (!image) image = drawPickerChevron(pointsLeft, alpha, scale);
  return image;
}

// The bar: previous and next buttons either side of a one-row list over the bar background, with the
// guide's blurred cover under it and keylines around it.
LoadedInterface collapsedPickerInterface() {
  using platform::ImageView;
  auto picker = CollapsedPickerView::createForInterface(Rect(0, 0, 320, 47));
  auto& o = picker->outlets();
  o.container = View::create(Rect(0, 0, 320, 47));
  o.container->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  o.headerBgd = ImageView::create(Rect(0, 0, 320, 47));
  o.headerBgd->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  o.cover = ImageView::create(Rect(0, 0, 320, 47));
  o.cover->setContentMode(platform::ContentMode::ScaleAspectFill);
  o.cover->setClipsToBounds(true);
  o.pickerBgd = View::create(Rect(0, 0, 320, 40));
  o.pickerBgdView = View::create(Rect(0, 0, 320, 40));
  o.pickerBgdImg = ImageView::create(Rect(0, 0, 320, 40));
  o.pickerBgdView->addSubview(o.pickerBgdImg);
  o.pickerBgd->addSubview(o.pickerBgdView);
  o.tableView = platform::TableView::create(Rect(44, 0, 232, 40));
  o.prevButton = Button::create(Rect(0, 0, 44, 40));
  o.nextButton = Button::create(Rect(276, 0, 44, 40));
  o.prevButton->setImageForState(pickerChevron(true, 1), platform::ControlState::Normal);
  o.prevButton->setImageForState(pickerChevron(true, 0.3), platform::ControlState::Disabled);
  o.nextButton->setImageForState(pickerChevron(false, 1), platform::ControlState::Normal);
  o.nextButton->setImageForState(pickerChevron(false, 0.3), platform::ControlState::Disabled);
  o.pickerSelectUpDownArrows = ImageView::create(Rect(252, 14, 12, 12));
  o.themeLeftShine = View::create(Rect(44, 0, 1, 40));
  o.themeRightShine = View::create(Rect(275, 0, 1, 40));
  o.themeDivider = View::create(Rect(0, 40, 320, 1));
  o.bottomShine = View::create(Rect(0, 44, 320, 1));
  o.bottomKeyline = View::create(Rect(0, 45, 320, 1));
  o.bottomBorder = View::create(Rect(0, 46, 320, 1));
  for (const auto& v : std::initializer_list<std::shared_ptr<View>>{
           o.headerBgd, o.cover, o.pickerBgd, o.tableView, o.prevButton, o.nextButton, o.pickerSelectUpDownArrows,
           o.themeLeftShine, o.themeRightShine, o.themeDivider, o.bottomShine, o.bottomKeyline, o.bottomBorder})
    o.container->addSubview(v);
  picker->addSubview(o.container);
  return {{picker},
          {{"container", o.container}, {"tableView", o.tableView}, {"prevButton", o.prevButton},
           {"nextButton", o.nextButton}, {"pickerBgd", o.pickerBgd}, {"pickerBgdView", o.pickerBgdView},
           {"pickerBgdImg", o.pickerBgdImg}, {"pickerSelectUpDownArrows", o.pickerSelectUpDownArrows},
           {"cover", o.cover}, {"headerBgd", o.headerBgd}, {"themeLeftShine", o.themeLeftShine},
           {"themeRightShine", o.themeRightShine}, {"themeDivider", o.themeDivider},
           {"bottomBorder", o.bottomBorder}, {"bottomKeyline", o.bottomKeyline}, {"bottomShine", o.bottomShine}}};
}

// A bar with the Done button over the picker wheels. Both keep to the bottom edge when the view is given
// the whole window's height, so the picker rises from the bottom.
LoadedInterface datePickerInterface() {
  double width = platform::Screen::mainScreen().bounds().size.width;
  auto view = View::create(Rect(0, 0, width, 44 + platform::DatePicker::kDefaultHeight));
  view->setAutoresizesSubviews(true);
  unsigned stick = platform::Autoresizing::FlexibleTopMargin | platform::Autoresizing::FlexibleWidth;
  auto bar = platform::NavigationBar::create(Rect(0, 0, width, 44));
  bar->setAutoresizingMask(stick);
  auto picker = platform::DatePicker::create(Rect(0, 44, width, platform::DatePicker::kDefaultHeight));
  picker->setBackgroundColor(Color::whiteColor());
  picker->setAutoresizingMask(stick);
  view->addSubview(bar);
  view->addSubview(picker);
  return {{view}, {{"navBar", bar}, {"datePicker", picker}}};
}

LoadedInterface noResultsInterface() {
  double width = platform::Screen::mainScreen().bounds().size.width;
  auto view = View::create(Rect(0, 0, width, 120));
  view->setBackgroundColor(Color::whiteColor());
  view->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  auto label = Label::create(Rect(20, 30, width - 40, 60));
  label->setNumberOfLines(0);
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setFont(Font::fontWithName("HelveticaNeue", 16));
  label->setTextColor(Color::fromRGB255(120, 132, 140));
  label->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  view->addSubview(label);
  return {{view}, {{"noResultsLabel", label}}};
}

}  // namespace

void registerListInterfaces() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto& registry = platform::InterfaceRegistry::shared();
    registry.registerInterface("GenericOverlay", genericOverlayInterface);
    registry.registerInterface("GenericOverlayCell", genericOverlayCellInterface);
    registry.registerInterface("CollapsedPickerView", collapsedPickerInterface);
    registry.registerInterface("KTDatePicker", datePickerInterface);
    registry.registerInterface("NoResultsViewController", noResultsInterface);
  });
}

}  // namespace kestroval
