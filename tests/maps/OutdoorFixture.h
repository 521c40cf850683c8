#pragma once
// A guide with a venue, outdoor and indoor places, POIs in two categories, events on a track, and stand-in
// detail pages under the names the maps open (the detail pages are another part's): the ground of the
// outdoor map and maps module tests.
#include <memory>
#include <string>

#include "app/routing/KTScreenRegistry.h"
#include "app/screens/ModularViewController.h"
#include "MapsFixture.h"

namespace maps_test {

// A detail page as the maps see it: a screen of a class name that keeps the parameters it was given.
class StandInDetailPage : public kestroval::ModularViewController {
 public:
  explicit StandInDetailPage(std::string className) : className_(std::move(className)) {}
  const std::string& className() const { return className_; }

 private:
  std::string className_;
};

inline void registerStandInDetailPages() {
  auto& registry = kestroval::KTScreenRegistry::sharedRegistry();
  for (const char* name : {"PoiViewController", "EventViewController"}) {
    registry.registerScreen(name, [name] { return std::make_shared<StandInDetailPage>(name); });
  }
}

class OutdoorFixture : public MapsFixture {
 protected:
  // Places around the venue (48.2082, 16.3738).
  void buildOutdoorGuide() {
    builder.option("allowedDomains", "maps.example.org");
    builder.venue({.id = 1, .name = "Harbour Hall", .street = "1 Quay", .city = "Vienna", .state = "W", .zipcode = "1010",
                   .longitude = "16.3738", .latitude = "48.2082", .zoom = "17"});
    builder.location({.id = 21, .name = "North Gate", .mapRef = "gmaps", .longitude = "16.3700", .latitude = "48.2100", .locType = "gmaps"});
    builder.location({.id = 22, .name = "South Pier", .mapRef = "gmaps", .longitude = "16.3800", .latitude = "48.2050", .locType = "gmaps"});
    builder.location({.id = 23, .name = "Nowhere", .mapRef = "gmaps", .longitude = "0", .latitude = "0", .locType = "gmaps"});
    builder.location({.id = 24, .name = "Hall A", .mapRef = "11", .locType = "kt-interactive"});
    builder.map({.id = 11, .name = "Ground", .image = "a.png", .rank = "0"});
    builder.mapRegion({.id = 1, .location_id = 24, .map_id = 11, .relative_x = "0.2", .relative_y = "0.2",
                       .relative_width = "0.2", .relative_height = "0.2"});
    builder.poiCategory({.id = 1, .name = "Food"});
    builder.poiCategory({.id = 2, .name = "Stages"});
    builder.poi({.id = 5, .name = "Coffee Cart", .label = "Hot drinks", .categories = {1}, .locations = {21}});
    builder.poi({.id = 6, .name = "Main Stage", .categories = {2}, .locations = {22}});
    builder.poi({.id = 7, .name = "Lost Stand", .categories = {1}, .locations = {23}});
    builder.poi({.id = 8, .name = "Everywhere Desk", .locations = {21, 24, 22}});
    builder.track({.id = 3, .name = "Talks"});
    builder.event({.id = 40, .name = "Opening", .startTime = "2030-05-01 09:00:00", .endTime = "2030-05-01 10:00:00",
                   .tracks = {3}, .locations = {21}});
    builder.event({.id = 41, .name = "Closing", .startTime = "2030-05-02 09:00:00", .endTime = "2030-05-02 10:00:00",
                   .tracks = {3}, .locations = {22}});
    builder.event({.id = 42, .name = "Placeless", .startTime = "2030-05-03 09:00:00", .endTime = "2030-05-03 10:00:00"});
    builder.menuItem({.id = 1, .name = "Food", .url = "kestroval://guide/7/pois/?category=1"});
    builder.menuItem({.id = 2, .name = "Stages", .url = "kestroval://guide/7/pois/?category=2"});
    builder.menuItem({.id = 3, .name = "Talks", .url = "kestroval://guide/7/schedule/?track=3"});
    openGuide();
    writeSolidPicture(guideFolder() / "a.png", 800, 600, platform::Color::lightGrayColor());
    registerStandInDetailPages();
  }
};

}  // namespace maps_test
