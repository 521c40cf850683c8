#include "maps/outdoor/OutsideMapsAddress.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Value.h"
#include "platform/kit/Application.h"

#include <nlohmann/json.hpp>

namespace kestroval {

namespace {

constexpr const char* kPublicWebMapsSite = "https://www.openstreetmap.org";
// Places closer together than this (in degrees, about a metre) are shown as one.
constexpr double kSamePlace = 1e-5;
// The box of several places is widened by this share of its size on each side, and by at least this
// many degrees, so that no marker sits on the edge of the view.
constexpr double kBoxMargin = 0.1, kLeastBoxMargin = 0.001;

// The box runs east from minLongitude; maxLongitude passes 180 when the box crosses the 180th meridian.
struct PlacesBox {
  double minLatitude, minLongitude, maxLatitude, maxLongitude;
  bool isOnePlace() const { return maxLatitude - minLatitude < kSamePlace && maxLongitude - minLongitude < kSamePlace; }
  bool crossesTheDateLine() const { return maxLongitude > 180; }
};

double withinTheWorld(double longitude) { return longitude > 180 ? longitude - 360 : longitude; }

// The narrowest box holding every place: in longitude, the circle less the widest gap between two places,
// so that places either side of the 180th meridian make a small box, not one around the world.
PlacesBox boxOfPlaces(const std::vector<platform::LocationCoordinate2D>& places) {
  PlacesBox box{places.front().latitude, 0, places.front().latitude, 0};
  std::vector<double> longitudes;
  for (const auto& place : places) {
    box.minLatitude = std::min(box.minLatitude, place.latitude);
    box.maxLatitude = std::max(box.maxLatitude, place.latitude);
    longitudes.push_back(place.longitude);
  }
  std::sort(longitudes.begin(), longitudes.end());
  box.minLongitude = longitudes.front();
  box.maxLongitude = longitudes.back();
  double widestGap = longitudes.front() + 360 - longitudes.back();
  for (size_t i = 1; i < longitudes.size(); ++i) {
    if (longitudes[i] - longitudes[i - 1] > widestGap) {
      widestGap = longitudes[i] - longitudes[i - 1];
      box.minLongitude = longitudes[i];
      box.maxLongitude = longitudes[i - 1] + 360;
    }
  }
  return box;
}

// The distance between two places in metres, on a sphere of the Earth's mean radius.
double metresBetween(platform::LocationCoordinate2D a, platform::LocationCoordinate2D b) {
  constexpr double kEarthRadius = 6371008.8, kRadians = std::numbers::pi / 180;
  const double dLat = (b.latitude - a.latitude) * kRadians, dLon = (b.longitude - a.longitude) * kRadians;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(a.latitude * kRadians) * std::cos(b.latitude * kRadians) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

// Five decimals: about a metre, past what the places themselves hold.
std::string degrees(double value) { return platform::stringWithFormat("%.5f", value); }

}  // namespace

std::string OutsideMapsAddress::webMapsSite() {
  const platform::Value setting = platform::Bundle::mainBundle().objectForInfoDictionaryKey("KTWebMapsAddress");
  std::string site = setting.is_string() ? setting.get<std::string>() : std::string();
  if (site.rfind("https://", 0) != 0) site = kPublicWebMapsSite;
  while (!site.empty() && site.back() == '/') site.pop_back();
  return site;
}

std::string OutsideMapsAddress::geoAddress(const std::vector<platform::LocationCoordinate2D>& places) {
  if (places.empty()) return "geo:0.00000,0.00000";
  const PlacesBox box = boxOfPlaces(places);
  if (box.isOnePlace()) return "geo:" + degrees(places.front().latitude) + "," + degrees(places.front().longitude);
  const platform::LocationCoordinate2D middle{(box.minLatitude + box.maxLatitude) / 2,
                                              withinTheWorld((box.minLongitude + box.maxLongitude) / 2)};
  double radius = 0;
  for (const auto& place : places) radius = std::max(radius, metresBetween(middle, place));
  return "geo:" + degrees(middle.latitude) + "," + degrees(middle.longitude) +
         platform::stringWithFormat(";u=%.0f", std::ceil(radius));
}

std::string OutsideMapsAddress::webAddress(const std::string& site, const std::vector<platform::LocationCoordinate2D>& places) {
  const platform::LocationCoordinate2D first = places.empty() ? platform::LocationCoordinate2D{} : places.front();
  const std::string marker = "mlat=" + degrees(first.latitude) + "&mlon=" + degrees(first.longitude);
  if (places.empty() || boxOfPlaces(places).isOnePlace())
    return site + "/?" + marker + "#map=17/" + degrees(first.latitude) + "/" + degrees(first.longitude);
  const PlacesBox box = boxOfPlaces(places);
  const double latMargin = std::max(kLeastBoxMargin, (box.maxLatitude - box.minLatitude) * kBoxMargin);
  const double lonMargin = std::max(kLeastBoxMargin, (box.maxLongitude - box.minLongitude) * kBoxMargin);
  if (box.crossesTheDateLine() || box.maxLongitude + lonMargin > 180 || box.minLongitude - lonMargin < -180) {
    // A box's address cannot cross the 180th meridian: the view is centred on the middle instead, at the
    // closest zoom whose width (360 degrees at zoom 0, halved at each step) holds the widened box.
    const double width = std::max(box.maxLongitude - box.minLongitude, box.maxLatitude - box.minLatitude) + 2 * lonMargin;
    const int zoom = std::clamp(static_cast<int>(std::floor(std::log2(360 / width))), 1, 17);
    return site + "/?" + marker + platform::stringWithFormat("#map=%d/", zoom) +
           degrees((box.minLatitude + box.maxLatitude) / 2) + "/" +
           degrees(withinTheWorld((box.minLongitude + box.maxLongitude) / 2));
  }
  return site + "/?minlon=" + degrees(box.minLongitude - lonMargin) +
         "&minlat=" + degrees(std::max(-90.0, box.minLatitude - latMargin)) +
         "&maxlon=" + degrees(box.maxLongitude + lonMargin) +
         "&maxlat=" + degrees(std::min(90.0, box.maxLatitude + latMargin)) + "&" + marker;
}

std::string OutsideMapsAddress::forPlaces(std::vector<platform::LocationCoordinate2D> places) {
  if (places.empty()) places.push_back({});
  const std::string geo = geoAddress(places);
  if (platform::Application::sharedApplication().canOpenURL(geo)) return geo;
  return webAddress(webMapsSite(), places);
}

}  // namespace kestroval
