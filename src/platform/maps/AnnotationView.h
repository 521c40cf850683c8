#pragma once
// The view that stands for an annotation on the platform map view: its centre sits on the annotation's
// point (moved by centerOffset); it may show a callout with the annotation's title and subtitle and a
// right accessory control. Views are reused by identifier.
#include <memory>
#include <string>

#include "platform/kit/View.h"
#include "platform/maps/Annotation.h"

namespace platform {

class AnnotationView : public View {
 public:
  static std::shared_ptr<AnnotationView> create(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);

  std::shared_ptr<Annotation> annotation() const { return annotation_.lock(); }
  void setAnnotation(const std::shared_ptr<Annotation>& annotation) { annotation_ = annotation; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  bool canShowCallout() const { return canShowCallout_; }
  void setCanShowCallout(bool can) { canShowCallout_ = can; }
  Point centerOffset() const { return centerOffset_; }
  void setCenterOffset(Point offset) { centerOffset_ = offset; }
  // Where the callout's tail points, relative to the view's top left.
  virtual Point calloutAnchor() const { return {bounds().size.width / 2, 0}; }
  std::shared_ptr<View> rightCalloutAccessoryView() const { return rightAccessory_; }
  void setRightCalloutAccessoryView(std::shared_ptr<View> view) { rightAccessory_ = std::move(view); }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected) { selected_ = selected; setNeedsDisplay(); }
  // Called when the view leaves its map for the reuse pool.
  virtual void prepareForReuse();
  // Called once the map has placed a newly added view.
  virtual void didAppearOnMap() {}

 protected:
  AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);

 private:
  std::weak_ptr<Annotation> annotation_;
  std::string reuseIdentifier_;
  bool canShowCallout_ = false;
  bool selected_ = false;
  Point centerOffset_;
  std::shared_ptr<View> rightAccessory_;
};

// A map pin of a colour (0 red, 1 green, 2 purple) that may drop onto its place when it appears.
class PinAnnotationView : public AnnotationView {
 public:
  static constexpr double kWidth = 20;
  static constexpr double kHeight = 34;
  static constexpr double kDropDuration = 0.3;
  static std::shared_ptr<PinAnnotationView> create(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);

  int pinColor() const { return pinColor_; }
  void setPinColor(int color) { pinColor_ = color; setNeedsDisplay(); }
  bool animatesDrop() const { return animatesDrop_; }
  void setAnimatesDrop(bool drops) { animatesDrop_ = drops; }
  Point calloutAnchor() const override { return {bounds().size.width / 2, 2}; }
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  void didAppearOnMap() override;

 protected:
  PinAnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);

 private:
  int pinColor_ = 0;
  bool animatesDrop_ = false;
};

// The blue dot of the user's own position.
class UserLocationView : public AnnotationView {
 public:
  static std::shared_ptr<UserLocationView> create(std::shared_ptr<Annotation> annotation);
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 protected:
  explicit UserLocationView(std::shared_ptr<Annotation> annotation);
};

}  // namespace platform
