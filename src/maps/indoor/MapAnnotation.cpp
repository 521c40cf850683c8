/*
 * Turns a dictionary, POI or event into a pin: the record is flattened to texts, the pin is built
 * around the marker image, and the link is added last when the record's kind is known. The view is
 * made first and filled by buildPin afterwards, because the tap action needs a weak pointer to a
 * pin that is already owned. A tap goes from the button to callout(), which hands the pin to its
 * delegate, or does nothing without one.
 */
#include "maps/indoor/MapAnnotation.h"

#include <cstdio>

#include "data/GuideDataManager.h"
#include "data/Guide.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "ui/EventTexts.h"

namespace kestroval {

namespace {

struct PinContent {
  std::string title, subtitle, kind, objectId;
  bool known = false;
};

PinContent pinContentOf(const MapObject& object) {
  PinContent content;
  if (const auto* dict = std::get_if<platform::Value>(&object)) {
    content = {platform::stringForKey(*dict, "name"), platform::stringForKey(*dict, "subtitle"),
               platform::stringForKey(*dict, "type"), platform::stringForKey(*dict, "id"), true};
  } else if (const auto* poi = std::get_if<POI>(&object)) {
    auto place = poi->getLocation();
    // The subtitle is the name of the POI's place, empty when there is no place or it has no name.
    content = {poi->name.value_or(""), place ? place->name.value_or("") : "", "poi", std::to_string(poi->id), true};
  } else if (const auto* event = std::get_if<Event>(&object)) {
    content = {event->name.value_or(""), time_date_string(*event), "event", std::to_string(event->id), true};
  }
  // Any other kind of object leaves `known` false, which is what keeps the caller from building a
  // link.
  return content;
}

int currentGuideId() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  return guide ? guide->guideId() : 0;
}

}  // namespace

std::shared_ptr<MapAnnotation> MapAnnotation::createWithObjectAndCoord(const MapObject& object, platform::Point coord) {
  PinContent content = pinContentOf(object);
  auto pin = createWithTitleAndSubtitleAndCoord(content.title, content.subtitle, coord);
  if (content.known) {
    // Room enough: 18 characters of prefix, at most 11 for the number, a slash and the terminator
    // make 31.
    char link[64];
    std::snprintf(link, sizeof link, "kestroval://guide/%i/", currentGuideId());
    // The kind and id are the record's own texts: encoded so that neither adds a path part of its own.
    pin->ktURL_ = KTURL::URLWithString(std::string(link) + platform::percentEncodeUnreserved(content.kind) + "/" +
                                       platform::percentEncodeUnreserved(content.objectId) + "/?");
  }
  return pin;
}

std::shared_ptr<MapAnnotation> MapAnnotation::createWithTitleAndSubtitleAndCoord(const std::string& title,
                                                                               const std::string& subtitle,
                                                                               platform::Point coord) {
  auto image = platform::Image::imageNamed(kPinImageName);
  platform::Size size = image ? image->size() : platform::Size{0, 0};
  // The origin is provisional, as coord holds fractions of the map; the map view centres the pin
  // later.
  auto pin = platform::View::make<MapAnnotation>(platform::Rect(coord.x, coord.y, 20, size.height * 2));
  pin->buildPin(title, subtitle, coord);
  return pin;
}

void MapAnnotation::buildPin(const std::string& title, const std::string& subtitle, platform::Point coord) {
  title_ = title;
  subtitle_ = subtitle;
  setCoord(coord);
  auto image = platform::Image::imageNamed(kPinImageName);
  platform::Size size = image ? image->size() : platform::Size{0, 0};
  // With a 30 by 40 image the button starts at x -10 and y 6.5, so the marker's foot (46.5) lies
  // just below the frame's centre (40).
  buttonPin_ = platform::Button::create(platform::Rect(-size.width / 3, size.height / 6.15, size.width, size.height));
  buttonPin_->setImageForState(image, platform::ControlState::Normal);
  setAutoresizesSubviews(true);
  // A strong pointer in the action would let the pin keep itself alive through its own button.
  std::weak_ptr<MapAnnotation> weak = std::static_pointer_cast<MapAnnotation>(shared_from_this());
  buttonPin_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = weak.lock()) self->callout();
      },
      platform::ControlEvents::TouchUpInside);
  addSubview(buttonPin_);
}

void MapAnnotation::callout() {
  if (auto delegate = delegateAnnotationSelected()) delegate->displayCalloutFromAnnotation(*this);
}

}  // namespace kestroval
