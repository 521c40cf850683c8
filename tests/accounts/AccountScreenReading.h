#pragma once
// Reading what the account screens show: the titles of their bar buttons, pressing them, and telling
// two pictures apart by their pixels.
#include <memory>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/ViewController.h"

namespace accounts_test {

inline std::shared_ptr<platform::Button> barButton(platform::ViewController& screen, bool left) {
  auto item = left ? screen.navigationItem()->leftBarButtonItem() : screen.navigationItem()->rightBarButtonItem();
  return item ? std::dynamic_pointer_cast<platform::Button>(item->customView()) : nullptr;
}

inline std::string barTitle(platform::ViewController& screen, bool left) {
  auto button = barButton(screen, left);
  return button ? button->accessibilityLabel() : "";
}

inline void pressBar(platform::ViewController& screen, bool left) {
  if (auto button = barButton(screen, left)) button->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
}

inline bool samePicture(const std::shared_ptr<const platform::Image>& a, const std::shared_ptr<const platform::Image>& b) {
  return a && b && a->pngData() == b->pngData();
}

}  // namespace accounts_test
