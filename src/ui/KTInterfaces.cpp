#include "ui/KTInterfaces.h"

#include <mutex>

#include "platform/graphics/Image.h"
#include "platform/kit/InterfaceRegistry.h"
#include "ui/KTActivityIndicatorView.h"
#include "ui/KTSwitch.h"
#include "ui/ObjectLinkCell.h"

namespace kestroval {

namespace {

using platform::ImageView;
using platform::LoadedInterface;
using platform::Rect;

LoadedInterface switchInterface() {
  auto control = KTSwitch::createWithFrame(Rect(0, 0, 52, 30));
  control->setClipsToBounds(true);
  auto background = ImageView::create(Rect(0, 0, 52, 30));
  background->setImage(platform::Image::imageNamed("switch_background"));
  auto grab = ImageView::create(Rect(26, 0, 26, 30));
  grab->setImage(platform::Image::imageNamed("switch_grab"));
  control->addSubview(background);
  control->addSubview(grab);
  control->setImageViews(background, grab);
  return {{control}, {{"backgroundView", background}, {"grabView", grab}}};
}

LoadedInterface activityIndicatorInterface() {
  auto view = KTActivityIndicatorView::createWithFrame(Rect(0, 0, 30, 8));
  auto a = ImageView::create(Rect(0, 0, 30, 8));
  auto b = ImageView::create(Rect(0, 0, 30, 8));
  view->addSubview(a);
  view->addSubview(b);
  view->setImageViews(a, b);
  return {{view}, {{"imageViewA", a}, {"imageViewB", b}}};
}

}  // namespace

void registerSharedInterfaces() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto& registry = platform::InterfaceRegistry::shared();
    registry.registerInterface("KTSwitch", switchInterface);
    registry.registerInterface("KTActivityIndicatorView", activityIndicatorInterface);
    registry.registerInterface("ObjectLinkCell", ObjectLinkCell::interface);
  });
}

}  // namespace kestroval
