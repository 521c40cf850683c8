#include "platform/kit/ScreenCapture.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"

namespace platform {

std::shared_ptr<Image> ScreenCapture::capture(double scale) {
  auto& screen = Screen::mainScreen();
  if (scale <= 0) scale = screen.scale();
  auto context = GraphicsContext::createBitmap(screen.bounds().size, scale, /*opaque=*/true);
  for (const auto& window : Application::sharedApplication().windows()) {
    if (window->isHidden() || window->alpha() <= 0) continue;
    window->layoutIfNeeded();
    Rect frame = window->frame();
    context->saveGState();
    context->translateCTM(frame.origin.x, frame.origin.y);
    window->renderInContext(*context);
    context->restoreGState();
  }
  return context->makeImage();
}

}  // namespace platform
