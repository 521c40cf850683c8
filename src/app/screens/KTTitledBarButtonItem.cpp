/*
 * Wraps a themed button as a bar item's custom view and moves the action into the button's touch
 * handler, so whatever the action captures lives as long as that handler. An empty action does
 * nothing.
 */
#include "app/screens/KTTitledBarButtonItem.h"

#include "platform/kit/BarButtonItem.h"
#include "ui/KTUIBarButtonItem.h"

namespace kestroval {

std::shared_ptr<platform::BarButtonItem> makeTitledBarButtonItem(const std::string& title, std::function<void()> action) {
  auto button = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton(title, false, false);
  button->addTargetActionForControlEvents([action = std::move(action)](platform::Control&) { if (action) action(); },
                                          platform::ControlEvents::TouchUpInside);
  return platform::BarButtonItem::createWithCustomView(button);
}

}  // namespace kestroval
