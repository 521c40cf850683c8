#pragma once
// What the platform draws in the status bar over every screen: the time of the clock in the middle and a
// battery at the right, dark or light by the status bar's style. What lies under it belongs to the screen.
#include "platform/graphics/Geometry.h"

namespace platform {

class GraphicsContext;
enum class StatusBarStyle;

void drawStatusBarContent(GraphicsContext& context, const Rect& bar, StatusBarStyle style);

}  // namespace platform
