#include "platform/kit/ScreenFrame.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"

namespace platform {

ScreenFrame::ScreenFrame() = default;
ScreenFrame::~ScreenFrame() = default;

BitmapPixels ScreenFrame::draw(double scale) {
  auto& screen = Screen::mainScreen();
  if (scale <= 0) scale = screen.scale();
  Size size = screen.bounds().size;
  if (context_ && context_->size() == size && context_->scale() == scale) {
    context_->resetBitmap(/*opaque=*/true);
  } else {
    context_ = GraphicsContext::createBitmap(size, scale, /*opaque=*/true);
  }
  for (const auto& window : Application::sharedApplication().windows()) {
    if (window->isHidden() || window->alpha() <= 0) continue;
    window->layoutIfNeeded();
    Rect frame = window->frame();
    context_->saveGState();
    context_->translateCTM(frame.origin.x, frame.origin.y);
    window->renderInContext(*context_);
    context_->restoreGState();
  }
  return context_->pixels();
}

BitmapPixels ScreenFrame::pixels() const { return context_ ? context_->pixels() : BitmapPixels{}; }

std::shared_ptr<Image> ScreenFrame::makeImage() const { return context_ ? context_->makeImage() : nullptr; }

}  // namespace platform
