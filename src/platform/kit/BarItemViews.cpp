#include "platform/kit/BarItemViews.h"

#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Button.h"

namespace platform {

std::shared_ptr<View> makeBarItemView(const std::shared_ptr<BarButtonItem>& item, const Color& tint) {
  if (auto custom = item->customView()) {
    item->setView(custom);
    return custom;
  }
  if (item->isSpace()) {
    auto space = View::create(Rect(0, 0, item->width(), 1));
    space->setUserInteractionEnabled(false);
    item->setView(space);
    return space;
  }
  auto button = Button::buttonWithType(ButtonType::System);
  std::string title = item->displayTitle();
  if (item->image())
    button->setImageForState(item->image(), ControlState::Normal);
  else
    button->setTitleForState(title, ControlState::Normal);
  button->setTitleColorForState(tint, ControlState::Normal);
  button->setTitleColorForState(Color::lightGrayColor(), ControlState::Disabled);
  button->titleLabel()->setFont(item->style() == BarButtonItemStyle::Done ? Font::boldSystemFontOfSize(17)
                                                                          : Font::systemFontOfSize(17));
  button->setEnabled(item->isEnabled());
  button->setAccessibilityLabel(item->accessibilityLabel().empty() ? title : item->accessibilityLabel());
  button->sizeToFit();
  Rect f = button->frame();
  f.size.height = 30;
  if (item->width() > 0) f.size.width = item->width();
  button->setFrame(f);
  std::weak_ptr<BarButtonItem> weak = item;
  button->addTargetActionForControlEvents(
      [weak](Control&) {
        if (auto i = weak.lock()) i->sendAction();
      },
      ControlEvents::TouchUpInside);
  item->setView(button);
  return button;
}

}  // namespace platform
