/*
 * Checks the path from a guide object to what is seen on an indoor map: the key-value record made
 * from a POI or event, the pin made from either form, and the callout bubble. The record tests
 * open a small guide whose POIs have two locations or none. The callout tests need no guide: they
 * place bubbles in a 320 by 480 map view and measure the resulting frames, touch area and bubble
 * shift. A deferred action is followed by running the main loop by hand.
 */
#include <gtest/gtest.h>

#include "data/PoiStoreManager.h"
#include "data/SQLManager.h"
#include "maps/MapAnnotationDictionary.h"
#include "maps/indoor/AnnotationCalloutContentView.h"
#include "maps/indoor/AnnotationCalloutView.h"
#include "maps/indoor/MapAnnotation.h"
#include "MapsFixture.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "ui/KTStringAdditions.h"

namespace {

using kestroval::AnnotationCalloutView;
using kestroval::convertObjectToAnnotationDictAndOptionalLocation;
using kestroval::MapAnnotation;
using maps_test::MapsFixture;

class AnnotationTest : public MapsFixture {
 protected:
  void SetUp() override {
    // Location 3 names no locType, and the record is expected to report "kt-interactive" for it.
    // Location 4 sets "gmaps", so the two can be told apart by type as well as by id.
    builder.location({.id = 3, .name = "Hall C", .mapRef = "1", .longitude = "8.5", .latitude = "47.3"});
    builder.location({.id = 4, .name = "Hall D", .mapRef = "gmaps", .locType = "gmaps"});
    builder.poi({.id = 42, .name = "Northwind Labs", .label = "Booth 101", .locations = {3, 4}});
    // Has neither a label nor locations, which is the case for the empty texts below.
    builder.poi({.id = 43, .name = "Nowhere Inc"});
    builder.event({.id = 8, .name = "Opening", .startTime = "2014-05-01 09:00:00", .endTime = "2014-05-01 10:00:00"});
    openGuide();
  }
  // The lookup result is dereferenced unchecked, so the id must be one that SetUp added.
  kestroval::POI poi(int id) { return *kestroval::PoiStoreManager::sharedManager().getPoiWithId(id); }
};

TEST_F(AnnotationTest, PoiRecordNamesItsFirstLocationOrTheOneGiven) {
  auto record = convertObjectToAnnotationDictAndOptionalLocation(poi(42));
  ASSERT_TRUE(record);
  // A record has as many entries as the key list, even where a value is empty.
  EXPECT_EQ(record->size(), std::size(kestroval::kMapAnnotationKeys));
  EXPECT_EQ((*record)["name"], "Northwind Labs");
  EXPECT_EQ((*record)["label"], "Booth 101");
  EXPECT_EQ((*record)["type"], "poi");
  EXPECT_EQ((*record)["id"], "42");
  // The location id is a number, while the POI's own id just above is text.
  EXPECT_EQ((*record)["locId"], 3);
  EXPECT_EQ((*record)["locName"], "Hall C");
  EXPECT_EQ((*record)["subtitle"], "Hall C");
  EXPECT_EQ((*record)["mapRef"], "1");
  EXPECT_EQ((*record)["locType"], "kt-interactive");
  EXPECT_EQ((*record)["longitude"], "8.5");
  EXPECT_EQ((*record)["snippet"], "");

  // A location passed in wins over the POI's first one: POI 42 lists 3 and then 4, and the record
  // now names 4.
  auto second = kestroval::SQLManager::sharedSQLManager().getLocationWithId(4);
  auto other = convertObjectToAnnotationDictAndOptionalLocation(poi(42), second);
  EXPECT_EQ((*other)["locId"], 4);
  EXPECT_EQ((*other)["locType"], "gmaps");
}

TEST_F(AnnotationTest, WithoutLocationsEveryPlaceKeyIsEmptyText) {
  auto record = convertObjectToAnnotationDictAndOptionalLocation(poi(43));
  ASSERT_TRUE(record);
  // Absent values are empty text, even for locId, which is a number when a location exists. Code
  // that reads it must allow for both kinds.
  for (const char* key : {"locName", "locId", "mapRef", "locType", "longitude", "latitude", "subtitle", "label"}) {
    EXPECT_EQ((*record)[key], "") << key;
  }
  auto event = kestroval::SQLManager::sharedSQLManager().getEventWithId(8);
  auto fromEvent = convertObjectToAnnotationDictAndOptionalLocation(*event);
  ASSERT_TRUE(fromEvent);
  EXPECT_EQ((*fromEvent)["type"], "event");
  EXPECT_EQ((*fromEvent)["label"], "");
  EXPECT_EQ((*fromEvent)["locId"], "");
  // The event has no location, yet its subtitle is filled. The exact text is left open here.
  EXPECT_FALSE((*fromEvent)["subtitle"].get<std::string>().empty());
}

// The result is empty, not a record of blank texts, for a map, a location or a plain object with
// no fields. Callers have to test it before reading keys.
TEST_F(AnnotationTest, ObjectsThatAreNoPoiOrEventGiveNoRecord) {
  EXPECT_FALSE(convertObjectToAnnotationDictAndOptionalLocation(kestroval::Map{}));
  EXPECT_FALSE(convertObjectToAnnotationDictAndOptionalLocation(kestroval::Location{}));
  EXPECT_FALSE(convertObjectToAnnotationDictAndOptionalLocation(platform::Value::object()));
}

// A pin can be made from the POI itself or from its record. Both must give the same texts and the
// same link, built from guide 7 and POI 42.
TEST_F(AnnotationTest, PinFromTheRecordEqualsPinFromThePoi) {
  auto fromPoi = MapAnnotation::createWithObjectAndCoord(poi(42), {0.5, 0.5});
  auto fromRecord = MapAnnotation::createWithObjectAndCoord(*convertObjectToAnnotationDictAndOptionalLocation(poi(42)), {0.5, 0.5});
  EXPECT_EQ(fromPoi->title(), fromRecord->title());
  EXPECT_EQ(fromPoi->subtitle(), fromRecord->subtitle());
  ASSERT_TRUE(fromPoi->ktURL() && fromRecord->ktURL());
  EXPECT_EQ(fromPoi->ktURL()->absoluteString(), "kestroval://guide/7/poi/42/?");
  EXPECT_EQ(fromRecord->ktURL()->absoluteString(), fromPoi->ktURL()->absoluteString());
}

TEST_F(AnnotationTest, PinViewIsTwentyWideAndTwiceThePinImageHigh) {
  auto pin = MapAnnotation::createWithTitleAndSubtitleAndCoord("A", "B", {0.25, 0.75});
  auto image = platform::Image::imageNamed("google_marker");
  ASSERT_TRUE(image);
  // The height doubles the image, so a 34 high image gives a 68 high pin view. The width stays 20
  // whatever the image is.
  EXPECT_EQ(pin->frame().size, (platform::Size{20, image->size().height * 2}));
  // The button starts a third of the image width left of the pin's own edge: an image 24 wide puts
  // it at -8.
  EXPECT_DOUBLE_EQ(pin->buttonPin()->frame().origin.x, -image->size().width / 3);
  EXPECT_FLOAT_EQ(float(pin->coord().y), 0.75f);
}

// ---- callouts

class CalloutTest : public MapsFixture {
 protected:
  // A container as wide as the phone with the map view in it; the callout goes into the map view.
  std::shared_ptr<platform::View> container = platform::View::create(platform::Rect(0, 0, 320, 480));
  // Same origin and size as the container, so an x in the map view is the same x in the container
  // and 320 is the right edge for both.
  std::shared_ptr<platform::View> mapView = platform::View::create(platform::Rect(0, 0, 320, 480));
  void SetUp() override {
    window->addSubview(container);
    container->addSubview(mapView);
  }
  // Sets the centre first and then adds the callout, so it already has its place when it enters
  // the map view.
  std::shared_ptr<AnnotationCalloutView> placed(const std::string& title, double x) {
    auto callout = AnnotationCalloutView::createWithTitleAndSubtitleAndCoordAndUrl(
        title, std::string("Subtitle"), {0, 0}, kestroval::KTURL::URLWithString("kestroval://guide/7/poi/?id=1"), nullptr);
    callout->setCenter({x, 200});
    mapView->addSubview(callout);
    return callout;
  }
};

TEST_F(CalloutTest, BubbleMovesInsideTheLeftAndRightEdgesWhileTheArrowStays) {
  const std::string wide = "A rather long title for a callout bubble";
  // Each centre lies 10 points from one edge, far too close for half of such a wide bubble. The
  // bubble has to shift right at 10 and left at 310.
  for (double x : {10.0, 310.0}) {
    SCOPED_TRACE(x);
    auto callout = placed(wide, x);
    auto content = callout->customView();
    // The shift moves the content within the callout, so its edges are compared in the container's
    // coordinates and not in the callout's own.
    platform::Rect inContainer = content->convertRectToView(content->bounds(), container.get());
    if (x < 160) {
      // The bubble keeps 15 points from the edge, with one point of slack for rounding: 14 is the
      // least allowed here and 306 the most on the right.
      EXPECT_GE(inContainer.minX(), 15 - 1);
      EXPECT_GT(callout->bubbleShift(), 0);
    } else {
      EXPECT_LE(inContainer.maxX(), 320 - 15 + 1);
      EXPECT_LT(callout->bubbleShift(), 0);
    }
    // The arrow is laid out from the callout's middle, whatever the shift.
    platform::Rect arrow = callout->arrowView()->frame();
    EXPECT_NEAR(arrow.midX(), callout->bounds().size.width / 2, 1);
  }
}

// A short title centred at 160 of 320 has room on both sides, so the shift must be exactly zero.
TEST_F(CalloutTest, BubbleInTheMiddleDoesNotMove) {
  auto callout = placed("Short", 160);
  EXPECT_EQ(callout->bubbleShift(), 0);
}

// The callout is twice as high as its content. A touch 10 points from the top belongs to it, while
// one 2 points above the bottom must fall through to what lies beneath.
TEST_F(CalloutTest, LowerHalfLetsTouchesThrough) {
  auto callout = placed("Title", 160);
  platform::Size size = callout->bounds().size;
  EXPECT_TRUE(callout->pointInside({size.width / 2, 10}, nullptr));
  EXPECT_FALSE(callout->pointInside({size.width / 2, size.height - 2}, nullptr));
}

TEST_F(CalloutTest, ContentWidthFollowsTheTextsAndTheArrow) {
  struct Case {
    const char* name;
    bool link;
    bool subtitle;
  };
  for (const Case& c : {Case{"link", true, true}, Case{"no link", false, true}, Case{"lone title", false, false}}) {
    SCOPED_TRACE(c.name);
    auto content = kestroval::AnnotationCalloutContentView::loadFromInterface();
    ASSERT_TRUE(content);
    // The positions and the width are read before the layout call, since layout changes them and
    // the checks below compare with the loaded values.
    double titleY = content->labelTitle()->frame().origin.y;
    double subtitleY = content->labelSubtitle()->frame().origin.y;
    double labelWidth = content->labelTitle()->frame().size.width;
    std::optional<std::string> subtitle = c.subtitle ? std::optional<std::string>("Hall C") : std::nullopt;
    content->layoutWithTitleSubtitleAndURL("Northwind Labs", subtitle,
                                           c.link ? kestroval::KTURL::URLWithString("kestroval://guide/7/poi/?id=1") : nullptr);
    EXPECT_EQ(content->buttonArrow()->isHidden(), !c.link);
    // Without a link the arrow button is hidden and the title label takes 35 points more.
    EXPECT_DOUBLE_EQ(content->labelTitle()->frame().size.width, labelWidth + (c.link ? 0 : 35));
    // The text is measured against the label's frame after layout, because that frame limits the
    // size and has just been changed.
    double titleWidth = kestroval::ktSizeWithFontConstrainedToSize("Northwind Labs", content->labelTitle()->font(),
                                                                  content->labelTitle()->frame().size)
                            .width;
    double subtitleWidth = c.subtitle ? kestroval::ktSizeWithFontConstrainedToSize("Hall C", content->labelSubtitle()->font(),
                                                                                   content->labelSubtitle()->frame().size)
                                            .width
                                      : 0;
    // The wider text sets the width, plus 50 with the arrow or 20 without. A text 80 wide gives
    // 130 or 100.
    EXPECT_DOUBLE_EQ(content->frame().size.width, std::max(titleWidth, subtitleWidth) + (c.link ? 50 : 20));
    EXPECT_GE(content->frame().size.height, 45);
    if (!c.subtitle) {
      // A lone title moves to a height worked out from both old positions. The sum is rounded down
      // before the division: 5.5 and 23 give 28, and 28 / 2.8 is 10.
      EXPECT_DOUBLE_EQ(content->labelTitle()->frame().origin.y, std::floor(titleY + subtitleY) / 2.8);
    }
  }
}

TEST_F(CalloutTest, CalloutIsTwiceItsContentHighAndPopsOutAbovePins) {
  auto pinButton = platform::Button::create(platform::Rect(0, 0, 24, 34));
  // The button goes in as a raw pointer, and pinButton keeps it alive for the whole test. Its
  // height of 34 becomes the attached height, while a callout without a button gets 0.
  auto ofPin = AnnotationCalloutView::createWithTitleAndSubtitleAndCoordAndUrl("T", std::nullopt, {0, 0}, nullptr, pinButton.get());
  auto ofRegion = AnnotationCalloutView::createWithTitleAndSubtitleAndCoordAndUrl("T", std::nullopt, {0, 0}, nullptr, nullptr);
  EXPECT_EQ(ofPin->attachedHeight(), 34);
  EXPECT_EQ(ofRegion->attachedHeight(), 0);
  EXPECT_DOUBLE_EQ(ofPin->bounds().size.height, ofPin->customView()->frame().size.height * 2);
  ofPin->setCenter({160, 200});
  ofRegion->setCenter({160, 200});
  mapView->addSubview(ofPin);
  mapView->addSubview(ofRegion);
  // Both callouts have the same centre and y grows downwards, so the pin's arrow sits 34 points
  // higher to clear the pin.
  EXPECT_DOUBLE_EQ(ofRegion->arrowView()->frame().origin.y - ofPin->arrowView()->frame().origin.y, 34);
}

TEST_F(CalloutTest, ArrowRunsTheActionOnceOnTheNextTurn) {
  int runs = 0;
  auto callout = AnnotationCalloutView::createWithTitleAndSubtitleAndCoordAndInvocation("Go to Hall", std::nullopt, {0, 0},
                                                                                         [&runs] { ++runs; }, nullptr);
  // An action shows the arrow just as a link does, though no URL is given here.
  EXPECT_FALSE(callout->calloutVc()->buttonArrow()->isHidden());
  callout->calloutVc()->launchLink();
  // The launch only queues the action, so nothing has run until the main loop turns. The longer
  // run afterwards shows that it does not repeat.
  EXPECT_EQ(runs, 0);
  support::runMainLoopFor(0.01);
  EXPECT_EQ(runs, 1);
  support::runMainLoopFor(1);
  EXPECT_EQ(runs, 1);
}

TEST_F(CalloutTest, CentresSnapToWholePoints) {
  auto callout = placed("T", 160);
  callout->setCenter({100.4, 200.6});
  // Compares the origin with its own rounding, so the test asks for whole points without fixing
  // which way 100.4 and 200.6 are rounded.
  EXPECT_EQ(callout->frame().origin.x, std::round(callout->frame().origin.x));
  EXPECT_EQ(callout->frame().origin.y, std::round(callout->frame().origin.y));
}

}  // namespace
