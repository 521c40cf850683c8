#pragma once
// A speech bubble over an indoor map: the content (title, subtitle, arrow) in a stretched bubble picture
// with a small arrow under it that points at the place. The callout's frame is twice the content's
// height so that its centre, where the map view puts the place, lies under the bubble; the empty lower
// half and everything beside the bubble let touches through to the map. A bubble that would stick out of
// the map's container moves sideways to stay 15 points inside it, while the arrow keeps pointing at the
// place.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/routing/KTURL.h"
#include "maps/indoor/InteractiveMapAnnotation.h"

namespace platform {
class ImageView;
}

namespace kestroval {

class AnnotationCalloutContentView;

class AnnotationCalloutView : public InteractiveMapAnnotation {
 public:
  static constexpr const char* kArrowImageName = "map-annotation-arrow";
  static constexpr const char* kBubbleImageName = "map-annotation-bgd";
  static constexpr double kEdgeMargin = 15;

  // popoutFromView: the view the callout pops out of (a pin's button), none for a region's callout.
  static std::shared_ptr<AnnotationCalloutView> createWithTitleAndSubtitleAndCoordAndUrl(
      const std::string& title, const std::optional<std::string>& subtitle, platform::Point coord,
      std::shared_ptr<KTURL> url, const platform::View* popoutFromView);
  static std::shared_ptr<AnnotationCalloutView> createWithTitleAndSubtitleAndCoordAndInvocation(
      const std::string& title, const std::optional<std::string>& subtitle, platform::Point coord,
      std::function<void()> invocation, const platform::View* popoutFromView);
  static std::shared_ptr<AnnotationCalloutView> createWithCustomViewAndCoordAttachedHeight(
      std::shared_ptr<platform::View> customView, platform::Point coord, int attachedHeight);

  // The pop-in: from nothing to a little too big, a little too small, then its size.
  void bounce();
  // Shrinks away, then leaves its superview.
  void hide();

  void didMoveToSuperview() override;
  bool pointInside(platform::Point point, const platform::Event* event) const override;
  void setCenter(platform::Point center) override;

  std::shared_ptr<AnnotationCalloutContentView> calloutVc() const { return calloutVc_; }
  std::shared_ptr<platform::View> customView() const { return customView_; }
  int attachedHeight() const { return attachedHeight_; }
  std::shared_ptr<platform::ImageView> bubbleView() const { return bubble_; }
  std::shared_ptr<platform::ImageView> arrowView() const { return arrow_; }
  // The sideways shift of the last bubble layout.
  int bubbleShift() const { return shift_; }

 protected:
  explicit AnnotationCalloutView(const platform::Rect& frame) : InteractiveMapAnnotation(frame) {}

 private:
  static std::shared_ptr<AnnotationCalloutView> createWithContent(std::shared_ptr<AnnotationCalloutContentView> content,
                                                                   platform::Point coord,
                                                                   const platform::View* popoutFromView);
  void layoutBubble();

  std::shared_ptr<AnnotationCalloutContentView> calloutVc_;
  std::shared_ptr<platform::View> customView_;
  std::shared_ptr<platform::ImageView> bubble_;
  std::shared_ptr<platform::ImageView> arrow_;
  int attachedHeight_ = 0;
  int shift_ = 0;
};

}  // namespace kestroval
