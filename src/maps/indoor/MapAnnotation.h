#pragma once
// A pin on an indoor map: the image "google_marker" as a button, with the title, subtitle and application
// link of the object it marks ("kestroval://guide/<guide>/<kind>/<id>/?"). A tap on the pin asks the map
// view for its callout.
#include <memory>
#include <string>

#include "app/routing/KTURL.h"
#include "maps/MapObject.h"
#include "maps/indoor/AnnotationSelected.h"
#include "maps/indoor/InteractiveMapAnnotation.h"

namespace platform {
class Button;
}

namespace kestroval {

class MapAnnotation : public InteractiveMapAnnotation {
 public:
  static constexpr const char* kPinImageName = "google_marker";

  // From an annotation dictionary, a POI or an event; anything else gives a pin without texts or link.
  static std::shared_ptr<MapAnnotation> createWithObjectAndCoord(const MapObject& object, platform::Point coord);
  static std::shared_ptr<MapAnnotation> createWithTitleAndSubtitleAndCoord(const std::string& title,
                                                                         const std::string& subtitle,
                                                                         platform::Point coord);

  const std::string& title() const { return title_; }
  const std::string& subtitle() const { return subtitle_; }
  std::shared_ptr<KTURL> ktURL() const { return ktURL_; }
  bool isCalloutShown() const { return isCalloutShown_; }
  void setIsCalloutShown(bool shown) { isCalloutShown_ = shown; }
  std::shared_ptr<AnnotationSelected> delegateAnnotationSelected() const { return delegate_.lock(); }
  void setDelegateAnnotationSelected(std::weak_ptr<AnnotationSelected> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<platform::Button> buttonPin() const { return buttonPin_; }

  // The pin button's action.
  void callout();

 protected:
  explicit MapAnnotation(const platform::Rect& frame) : InteractiveMapAnnotation(frame) {}

 private:
  void buildPin(const std::string& title, const std::string& subtitle, platform::Point coord);

  std::string title_;
  std::string subtitle_;
  std::shared_ptr<KTURL> ktURL_;
  bool isCalloutShown_ = false;
  std::weak_ptr<AnnotationSelected> delegate_;
  std::shared_ptr<platform::Button> buttonPin_;
};

}  // namespace kestroval
