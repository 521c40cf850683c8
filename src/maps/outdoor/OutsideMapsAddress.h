#pragma once
// Where "Open in Maps" sends the places of the outdoor map on a desktop. A desktop whose maps application
// takes "geo:" addresses gets one: "geo:LAT,LON" for one place, and for several the middle of the area
// holding them with its radius as the uncertainty ("geo:LAT,LON;u=METRES"), since a geo address names one
// point. Otherwise the public web map site of the build (setting "KTWebMapsAddress", an https address)
// shows them: one place as a marker ("/?mlat=LAT&mlon=LON#map=17/LAT/LON"), several as the box holding
// them all, a little wider, with a marker at the first ("/?minlon=..&minlat=..&maxlon=..&maxlat=..&mlat=..
// &mlon=.."), or, when that box would cross the 180th meridian, centred on its middle at a zoom that holds it.
#include <string>
#include <vector>

#include "platform/foundation/LocationCoordinate2D.h"

namespace kestroval {

class OutsideMapsAddress {
 public:
  // The web map site without a trailing "/": the setting when it is an https address, else the public
  // OpenStreetMap site.
  static std::string webMapsSite();
  static std::string geoAddress(const std::vector<platform::LocationCoordinate2D>& places);
  static std::string webAddress(const std::string& site, const std::vector<platform::LocationCoordinate2D>& places);
  // The geo address when the application can open one, else the web map site's. No place at all is the
  // place (0, 0).
  static std::string forPlaces(std::vector<platform::LocationCoordinate2D> places);
};

}  // namespace kestroval
