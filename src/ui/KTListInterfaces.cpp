#include "ui/KTListInterfaces.h"

#include <mutex>

#include "platform/kit/Button.h"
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
  o.prevButton->setTitleForState("<", platform::ControlState::Normal);
  o.nextButton->setTitleForState(">", platform::ControlState::Normal);
  for (const auto& b : {o.prevButton, o.nextButton}) {
    b->setTitleColorForState(Color::whiteColor(), platform::ControlState::Normal);
    b->setTitleColorForState(Color::colorWithWhite(1, 0.3), platform::ControlState::Disabled);
  }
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

}  // namespace

void registerListInterfaces() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto& registry = platform::InterfaceRegistry::shared();
    registry.registerInterface("GenericOverlay", genericOverlayInterface);
    registry.registerInterface("GenericOverlayCell", genericOverlayCellInterface);
    registry.registerInterface("CollapsedPickerView", collapsedPickerInterface);
  });
}

}  // namespace kestroval
