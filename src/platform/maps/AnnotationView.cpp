#include "platform/maps/AnnotationView.h"

#include <cmath>
#include <map>
#include <tuple>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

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

namespace {

void drawPinPaths(GraphicsContext& context, double w, double h, int pinColor, bool selected) {
  static const Color kColors[] = {Color::fromRGB255(214, 40, 40), Color::fromRGB255(46, 160, 67), Color::fromRGB255(128, 70, 190)};
  Color head = kColors[(pinColor >= 0 && pinColor < 3) ? pinColor : 0];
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
  context.setFillColor(Color::colorWithRGBA(1, 1, 1, selected ? 0.9 : 0.55));
  context.fillEllipseInRect(Rect(w * 0.3, w * 0.25, w * 0.25, w * 0.25));
}

// The picture of a pin of one size, colour and state at one scale, drawn once and shared by every pin
// like it (a map may show thousands).
std::shared_ptr<Image> pinPicture(Size size, int pinColor, bool selected, double scale) {
  struct Key {
    double width, height, scale;
    int color;
    bool selected;
    bool operator<(const Key& o) const {
      return std::tie(width, height, scale, color, selected) < std::tie(o.width, o.height, o.scale, o.color, o.selected);
    }
  };
  static std::map<Key, std::shared_ptr<Image>> pictures;
  Key key{size.width, size.height, scale, pinColor, selected};
  auto found = pictures.find(key);
  if (found != pictures.end()) return found->second;
  if (pictures.size() >= 64) pictures.clear();  // scales seen in a zoom come and go
  auto canvas = GraphicsContext::createBitmap(size, scale);
  drawPinPaths(*canvas, size.width, size.height, pinColor, selected);
  return pictures[key] = canvas->makeImage();
}

}  // namespace

void PinAnnotationView::drawRect(GraphicsContext& context, const Rect&) {
  double w = bounds().size.width, h = bounds().size.height;
  const AffineTransform ctm = context.getCTM();
  // A turned or stretched pin, or a size that does not fill whole pixels, is drawn as paths.
  const double scale = context.scale() * ctm.a;
  const bool whole = std::abs(w * scale - std::round(w * scale)) < 1e-6 && std::abs(h * scale - std::round(h * scale)) < 1e-6;
  if (ctm.b != 0 || ctm.c != 0 || ctm.a != ctm.d || !(scale > 0) || !whole) {
    drawPinPaths(context, w, h, pinColor_, isSelected());
    return;
  }
  // The picture lands on whole pixels (at most half a pixel from where the pin stands), so it stays sharp.
  const double k = context.scale();
  const double dx = (std::round(ctm.tx * k) / k - ctm.tx) / ctm.a, dy = (std::round(ctm.ty * k) / k - ctm.ty) / ctm.a;
  context.drawImage(*pinPicture({w, h}, pinColor_, isSelected(), scale), Rect(dx, dy, w, h));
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
