// The addresses "Open in Maps" hands out for places on either side of the 180th meridian: the middle of
// the places and their box are the small area between them, not the world around.
#include "maps/outdoor/OutsideMapsAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kestroval::OutsideMapsAddress;
using Places = std::vector<platform::LocationCoordinate2D>;

const char* const kSite = "https://maps.example.org";

TEST(OutsideMapsAddress, PlacesEitherSideOfTheDateLineMakeASmallArea) {
  struct Case {
    const char* name;
    Places places;
    std::string geo;
    std::string web;
  };
  const Case cases[] = {
      // 0.2 degrees of longitude apart at 17 degrees south: 10.6 km from the middle to either.
      {"two places across it", {{-17.0, 179.9}, {-17.0, -179.9}}, "geo:-17.00000,180.00000;u=10634",
       "https://maps.example.org/?mlat=-17.00000&mlon=179.90000#map=10/-17.00000/180.00000"},
      {"three places, the middle east of it", {{-16.9, 179.95}, {-17.0, -179.9}, {-17.1, -179.7}},
       "geo:-17.00000,-179.87500;u=21683",
       "https://maps.example.org/?mlat=-16.90000&mlon=179.95000#map=9/-17.00000/-179.87500"},
      // A box that does not cross it keeps its corners.
      {"two places beside it", {{-17.0, 179.5}, {-17.1, 179.7}}, "geo:-17.05000,179.60000;u=11999",
       "https://maps.example.org/?minlon=179.48000&minlat=-17.11000&maxlon=179.72000&maxlat=-16.99000"
       "&mlat=-17.00000&mlon=179.50000"},
      {"places on either side of the prime meridian", {{51.5, -0.1}, {51.5, 0.1}}, "geo:51.50000,0.00000;u=6923",
       "https://maps.example.org/?minlon=-0.12000&minlat=51.49900&maxlon=0.12000&maxlat=51.50100"
       "&mlat=51.50000&mlon=-0.10000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OutsideMapsAddress::geoAddress(c.places), c.geo);
    EXPECT_EQ(OutsideMapsAddress::webAddress(kSite, c.places), c.web);
  }
}

}  // namespace
