#include "ui/KTListInterfaces.h"

#include <mutex>

#include "platform/kit/Button.h"
#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableView.h"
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

}  // namespace

void registerListInterfaces() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto& registry = platform::InterfaceRegistry::shared();
    registry.registerInterface("GenericOverlay", genericOverlayInterface);
    registry.registerInterface("GenericOverlayCell", genericOverlayCellInterface);
  });
}

}  // namespace kestroval
