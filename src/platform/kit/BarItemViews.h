#pragma once
// The button a bar shows for a bar button item without a view of its own (shared by the navigation bar
// and the toolbar).
#include <memory>

namespace platform {

class BarButtonItem;
class Color;
class View;

std::shared_ptr<View> makeBarItemView(const std::shared_ptr<BarButtonItem>& item, const Color& tint);

}  // namespace platform
