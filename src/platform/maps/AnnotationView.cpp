#include "platform/maps/AnnotationView.h"

#include "platform/graphics/GraphicsContext.h"

namespace platform {

std::shared_ptr<AnnotationView> AnnotationView::create(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier) {
  return View::make<AnnotationView>(std::move(annotation), std::move(reuseIdentifier));
}

AnnotationView::AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier)
    : annotation_(annotation), reuseIdentifier_(std::move(reuseIdentifier)) {
  setFrame(Rect(0, 0, 16, 16));
  setBackgroundColor(Color::clearColor());
}

void AnnotationView::prepareForReuse() {
  selected_ = false;
  annotation_.reset();
}

std::shared_ptr<PinAnnotationView> PinAnnotationView::create(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier) {
  return View::make<PinAnnotationView>(std::move(annotation), std::move(reuseIdentifier));
}

PinAnnotationView::PinAnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
  setFrame(Rect(0, 0, kWidth, kHeight));
  // The needle's tip stands on the place: the view's centre sits half its height above it.
  setCenterOffset({0, -kHeight / 2});
}

void PinAnnotationView::drawRect(GraphicsContext& context, const Rect&) {
  static const Color kColors[] = {Color::fromRGB255(214, 40, 40), Color::fromRGB255(46, 160, 67), Color::fromRGB255(128, 70, 190)};
  Color head = kColors[(pinColor_ >= 0 && pinColor_ < 3) ? pinColor_ : 0];
  double w = bounds().size.width, h = bounds().size.height;
  context.setStrokeColor(Color::fromRGB255(90, 90, 90));
  context.setLineWidth(2);
  context.beginPath();
  context.moveToPoint({w / 2, w * 0.8});
  context.addLineToPoint({w / 2, h});
  context.strokePath();
  // A soft rim under the head stands for its shadow (a blurred one costs too much with many pins).
  context.setFillColor(Color::colorWithRGBA(0, 0, 0, 0.25));
  context.fillEllipseInRect(Rect(0.5, 1.5, w - 1, w - 1));
  context.setFillColor(head);
  context.fillEllipseInRect(Rect(1, 1, w - 2, w - 2));
  context.setFillColor(Color::colorWithRGBA(1, 1, 1, isSelected() ? 0.9 : 0.55));
  context.fillEllipseInRect(Rect(w * 0.3, w * 0.25, w * 0.25, w * 0.25));
}

void PinAnnotationView::didAppearOnMap() {
  if (!animatesDrop_) return;
  // The pin falls from above the view's top edge onto its place.
  Point end = center();
  Point start{end.x, end.y - std::max(end.y + kHeight, 0.0)};
  setCenter(start);
  auto self = std::static_pointer_cast<View>(shared_from_this());
  View::animateWithDuration(kDropDuration, [self, end] { self->setCenter(end); });
}

std::shared_ptr<UserLocationView> UserLocationView::create(std::shared_ptr<Annotation> annotation) {
  return View::make<UserLocationView>(std::move(annotation));
}

UserLocationView::UserLocationView(std::shared_ptr<Annotation> annotation)
    : AnnotationView(std::move(annotation), "userLocation") {
  setFrame(Rect(0, 0, 22, 22));
}

void UserLocationView::drawRect(GraphicsContext& context, const Rect&) {
  context.setFillColor(Color::colorWithRGBA(0.2, 0.45, 0.95, 0.2));
  context.fillEllipseInRect(bounds());
  context.setFillColor(Color::whiteColor());
  context.fillEllipseInRect(Rect(5, 5, 12, 12));
  context.setFillColor(Color::fromRGB255(30, 110, 240));
  context.fillEllipseInRect(Rect(7, 7, 8, 8));
}

}  // namespace platform
