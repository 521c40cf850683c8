/*
 * Checks how a guide's summary is read from XML text, a file path, a catalog row and another
 * summary, and what stays empty when the input is odd. The parsing tests hand text straight to the
 * static makers and compare fields. The folder tests write summary.xml files below the sandbox's
 * documents folder and let DataController's scan find them. Warnings are counted in the log's
 * breadcrumbs, so a test that expects an exact count clears them before the step it measures. The
 * base fixture puts the device in Europe/Berlin, which the time zone fallback relies on.
 */
#include "data/GuideSummary.h"

#include <algorithm>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "GuideTestFixture.h"
#include "data/DataController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Image.h"
#include "support/OddThingAtPlace.h"
#include "support/ScratchFolder.h"

namespace {

using kestroval::GuideSummary;

// Matches a fragment of the message, so the rest of its wording is free to change. If the fragment
// itself changes in the logging code, this returns 0 and the tests that expect no warning no
// longer prove anything.
int warningLines() {
  auto lines = platform::Log::breadcrumbs();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("WARNING: Timezone") != std::string::npos;
  }));
}

// The log is cleared after the base fixture's constructor has run, so whatever that logs is not
// counted by a test.
class GuideSummaryTest : public testing_support::GuideTest {
 protected:
  GuideSummaryTest() { platform::Log::clear(); }
  // The opening tag is left unclosed on purpose: a body starts either with attributes, as in `
  // id="12">`, or with the ">" that ends the tag. The body also brings its own "</guide>".
  static std::shared_ptr<GuideSummary> parse(const std::string& body) {
    return GuideSummary::initByParsingXMLData("<guide" + body);
  }
};

// The name becomes the suffix of the generated test, so it must be unique and made of letters and
// digits.
struct IdCase {
  const char* name;
  const char* xml;  // after "<guide"
  int guideId;
};

class GuideSummaryIdTest : public GuideSummaryTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(GuideSummaryIdTest, RootAttributeWinsOverChild) {
  auto summary = parse(GetParam().xml);
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->guideId, GetParam().guideId);
}

// With both present, the attribute's 12 beats the child's 34. The child counts only when there is
// no attribute, no id at all gives 0, and "56abc" is read up to its first non-digit, giving 56.
INSTANTIATE_TEST_SUITE_P(Ids, GuideSummaryIdTest,
                         ::testing::Values(IdCase{"Both", R"( id="12"><id>34</id></guide>)", 12},
                                           IdCase{"ChildOnly", R"(><id>34</id></guide>)", 34},
                                           IdCase{"Neither", R"(><name>x</name></guide>)", 0},
                                           IdCase{"LeadingDigits", R"( id="56abc"></guide>)", 56}),
                         [](const auto& info) { return std::string(info.param.name); });

// The name is padded with line breaks and spaces to show that text is trimmed. The venue has a
// street both directly and in its nested address: the direct "1 Direct St" wins, while city, state
// and zip code are taken from the nested one.
TEST_F(GuideSummaryTest, ReadsEveryFieldOfSummaryXML) {
  auto summary = parse(R"( id="12">
    <name>
       Spring Expo  
    </name>
    <startDate>2024-03-10T09:00:00Z</startDate>
    <endDate>2024-03-10T09:00:00</endDate>
    <productIdentifier>com.example.expo</productIdentifier>
    <minAppVersion-iOS>410</minAppVersion-iOS>
    <timeZone>America/New_York</timeZone>
    <venue id="5"><name>Convention Center</name><street>1 Direct St</street>
      <address><street>2 Nested St</street><city>Boston</city><state>MA</state><zipcode>02110</zipcode></address>
    </venue>
  </guide>)");
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->name, "Spring Expo");
  EXPECT_EQ(summary->productIdentifier, "com.example.expo");
  EXPECT_EQ(summary->minAppVersion, 410);
  ASSERT_TRUE(summary->timeZone);
  EXPECT_EQ(summary->timeZone->name(), "America/New_York");
  // A trailing Z reads as the same instant as the text without it.
  ASSERT_TRUE(summary->startDate && summary->endDate);
  EXPECT_EQ(summary->startDate->timeIntervalSince1970(), summary->endDate->timeIntervalSince1970());
  ASSERT_TRUE(summary->venue);
  EXPECT_EQ(summary->venue->venueId, 5);
  EXPECT_EQ(summary->venue->name, "Convention Center");
  EXPECT_EQ(summary->venue->address.street, "1 Direct St");
  EXPECT_EQ(summary->venue->address.cityStateString(), "Boston, MA");
  EXPECT_EQ(summary->venue->address.addressString(), "1 Direct St, Boston, MA 02110");
  // A known zone name must not log the fallback warning; the fallback test below expects exactly
  // one.
  EXPECT_EQ(warningLines(), 0);
}

TEST_F(GuideSummaryTest, UnknownOrMissingTimeZoneFallsBackToTheDeviceWithOneWarning) {
  for (const char* body : {"><timeZone>Mars/Olympus</timeZone></guide>", "><name>x</name></guide>"}) {
    // Cleared on each pass, since otherwise the second body would find the first one's warning too
    // and count 2.
    platform::Log::clear();
    auto summary = parse(body);
    ASSERT_TRUE(summary);
    ASSERT_TRUE(summary->timeZone);
    EXPECT_EQ(summary->timeZone->name(), "Europe/Berlin") << body;
    EXPECT_EQ(warningLines(), 1) << body;
  }
}

// Only "yyyy-MM-dd'T'HH:mm:ss", with or without a trailing "Z", is a summary's date.
TEST_F(GuideSummaryTest, DatesWithAFractionOrAnOffsetGiveNoDate) {
  struct Case {
    const char* text;
    bool read;
  };
  const Case cases[] = {{"2024-03-10T09:00:00", true},       {"2024-03-10T09:00:00Z", true},
                        {"2024-03-10T09:00:00.5", false},    {"2024-03-10T09:00:00.250Z", false},
                        {"2024-03-10T09:00:00+01:00", false}, {"2024-03-10T09:00:00-0500", false},
                        {"2024-03-10", false}};
  // Each text goes through both date fields and both sources, XML and catalog row, so the two
  // readers cannot drift apart in what they accept. An unreadable date leaves only that field
  // empty; the summary is still made.
  for (const auto& c : cases) {
    auto summary = parse(std::string("><startDate>") + c.text + "</startDate><endDate>" + c.text + "</endDate></guide>");
    ASSERT_TRUE(summary) << c.text;
    EXPECT_EQ(summary->startDate.has_value(), c.read) << c.text;
    EXPECT_EQ(summary->endDate.has_value(), c.read) << c.text;
    auto row = GuideSummary::initWithDictionary({{"startDate", c.text}});
    EXPECT_EQ(row->startDate.has_value(), c.read) << "catalog row " << c.text;
  }
}

// A summary nested deep inside its venue (installed, or a redeem reply) reads as no summary: the launch
// that scans the guide folders goes on, in a child process here so that a stack overflow would show as
// a crash of that child.
TEST_F(GuideSummaryTest, ASummaryNestedDeeplyDoesNotStopTheLaunch) {
  // The identifier stands before the deep part, so a reader that kept what it had seen up to the
  // point of giving up would list the guide as "deep" and fail the test.
  std::string deep = "<guide><productIdentifier>deep</productIdentifier><venue>";
  for (int i = 0; i < 200000; ++i) deep += "<v>";
  for (int i = 0; i < 200000; ++i) deep += "</v>";
  deep += "</venue></guide>";
  auto folder = platform::Sandbox::documents() / "deep";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "summary.xml") << deep;
  // Other threads of the test program may hold locks: the child starts afresh.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child leaves with 0 only if both the folder scan and the direct parse gave nothing; a
  // crash ends it by a signal, which does not match either. In the "threadsafe" style the child
  // runs this test again from its start, so the steps above must be repeatable.
  EXPECT_EXIT(
      {
        auto& controller = kestroval::DataController::sharedDataController();
        controller.loadMyGuides();
        bool listed = controller.guideForProdId("deep") != nullptr;
        bool replied = GuideSummary::initByParsingXMLData(deep) != nullptr;
        ::_exit(!listed && !replied ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

// A name of blanks counts as no name, "tomorrow" as no date, and "x" has no leading digits, so the
// version is 0. None of these stops the summary from being made.
TEST_F(GuideSummaryTest, EmptyElementsCountAsAbsentAndBadDatesAreLeftEmpty) {
  auto summary = parse("><name>   </name><startDate>tomorrow</startDate><minAppVersion-iOS>x</minAppVersion-iOS></guide>");
  ASSERT_TRUE(summary);
  EXPECT_FALSE(summary->name);
  EXPECT_FALSE(summary->startDate);
  EXPECT_EQ(summary->minAppVersion, 0);
  ASSERT_TRUE(summary->venue);  // present, every field empty
  EXPECT_FALSE(summary->venue->name);
  // The separator is written even when city and state are both empty, so the result is ", " and
  // not an empty text.
  EXPECT_EQ(summary->venue->address.cityStateString(), ", ");
}

// "_id" beats "id", so 21 is taken and 99 is used only once "_id" is erased. In the venue the flat
// city "Leeds" beats the nested "York", but the state, given only in the nested address, is still
// picked up.
TEST_F(GuideSummaryTest, CatalogRowReadsTheSameKeysWithNumbersAndAFlatOrNestedAddress) {
  auto row = platform::Value::parse(R"({"_id": 21, "id": 99, "name": "Fair", "productIdentifier": "fair",
    "minAppVersion-iOS": 300, "timeZone": "Europe/London", "startDate": "2024-06-01T10:00:00",
    "venue": {"_id": 4, "name": "Hall", "city": "Leeds", "address": {"city": "York", "state": "WY"}}})");
  auto summary = GuideSummary::initWithDictionary(row);
  EXPECT_EQ(summary->guideId, 21);
  EXPECT_EQ(summary->name, "Fair");
  EXPECT_EQ(summary->minAppVersion, 300);
  EXPECT_EQ(summary->timeZone->name(), "Europe/London");
  EXPECT_TRUE(summary->startDate);
  EXPECT_EQ(summary->venue->venueId, 4);
  EXPECT_EQ(summary->venue->address.cityStateString(), "Leeds, WY");
  row.erase("_id");
  EXPECT_EQ(GuideSummary::initWithDictionary(row)->guideId, 99);
}

TEST_F(GuideSummaryTest, CopyTakesIdentityButNeitherVenueNorZone) {
  auto source = parse(R"( id="3"><name>A</name><productIdentifier>a</productIdentifier><minAppVersion-iOS>7</minAppVersion-iOS><startDate>2024-01-01T00:00:00</startDate></guide>)");
  auto made = GuideSummary::initWithGuide(*source);
  const GuideSummary& copy = *made;
  EXPECT_EQ(copy.guideId, 3);
  EXPECT_EQ(copy.name, "A");
  EXPECT_EQ(copy.productIdentifier, "a");
  EXPECT_EQ(copy.minAppVersion, 7);
  EXPECT_EQ(copy.startDate->timeIntervalSince1970(), source->startDate->timeIntervalSince1970());
  // The source does have both: parsing makes a venue even without a venue element, and a missing
  // zone becomes the device's. Empty fields here therefore mean they were not copied.
  EXPECT_FALSE(copy.venue);
  EXPECT_FALSE(copy.timeZone);
}

// Text cut off in the middle, text without markup and a path with no file all end in a null
// summary, so callers have to test the pointer before using it.
TEST_F(GuideSummaryTest, ADocumentThatIsNotXMLGivesNoSummary) {
  EXPECT_FALSE(GuideSummary::initByParsingXMLData("<guide><name>cut"));
  EXPECT_FALSE(GuideSummary::initByParsingXMLData("not xml at all"));
  EXPECT_FALSE(GuideSummary::initByParsingURLString((platform::Sandbox::documents() / "none" / "summary.xml").string()));
}

TEST_F(GuideSummaryTest, FolderScanSkipsAFolderWhoseSummaryDoesNotParseWithOneLogLine) {
  support::writeSummaryXML("good", 1, "Good");
  std::filesystem::create_directories(platform::Sandbox::documents() / "broken");
  std::ofstream(platform::Sandbox::documents() / "broken" / "summary.xml") << "<guide><name>oops";
  // Cleared after the folders are written, so the count below covers the load alone. One broken
  // folder must give one line and leave the good guide listed.
  platform::Log::clear();
  auto controller = kestroval::DataController::load();
  auto guides = controller->myGuides();
  ASSERT_EQ(guides.size(), 1u);
  EXPECT_EQ(guides[0]->productIdentifier, "good");
  auto lines = platform::Log::breadcrumbs();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("Exception loading a guide!") != std::string::npos; }),
            1);
}

// Each installed guide's summary is read at every launch: anything but a plain file of the user's at its
// place is moved aside (a named pipe is not waited for, a link not followed) and that folder is skipped.
TEST_F(GuideSummaryTest, FolderScanSetsAsideASummaryThatIsNoPlainFile) {
  support::writeSummaryXML("good", 1, "Good");
  support::ScratchFolder elsewhere;
  support::writeSummaryXML("theirs", 2, "Theirs");
  const auto outside = elsewhere.path() / "summary.xml";
  // Moves a valid summary out of the documents folder and leaves "theirs" without one. Both
  // folders must be on the same file system, because rename throws across two.
  std::filesystem::rename(platform::Sandbox::documents() / "theirs" / "summary.xml", outside);
  const auto text = support::textOfFile(outside);
  for (const auto& odd : support::OddThingAtPlace::allButASecondName()) {
    SCOPED_TRACE(odd.name);
    const auto summary = platform::Sandbox::documents() / "theirs" / "summary.xml";
    odd.putAt(summary, outside);
    auto guides = kestroval::DataController::load()->myGuides();
    ASSERT_EQ(guides.size(), 1u);
    EXPECT_EQ(guides[0]->productIdentifier, "good");
    EXPECT_TRUE(odd.isSetAside(summary));
    // Removes what was set aside, so the next kind is not judged by the leftovers of this one.
    std::filesystem::remove_all(support::OddThingAtPlace::asidePath(summary));
  }
  // The outside file must keep its text through every pass, which shows that setting things aside
  // did not write to it.
  EXPECT_EQ(support::textOfFile(outside), text);
}

TEST_F(GuideSummaryTest, IconIsTheLogoAtDoubleDensityOnceItExists) {
  support::writeSummaryXML("expo", 1, "Expo");
  auto summary = GuideSummary::initByParsingURLString((platform::Sandbox::documents() / "expo" / "summary.xml").string());
  // The logo is looked up in the folder named by this identifier, so it has to match the place
  // where logo.png is written below.
  summary->productIdentifier = "expo";
  auto placeholder = summary->icon();
  ASSERT_TRUE(placeholder);
  auto logo = platform::Image::imageWithColor(platform::Color::colorWithWhite(0.5, 1), platform::Size{154, 126});
  ASSERT_TRUE(logo->writePNG(platform::Sandbox::documents() / "expo" / "logo.png"));
  // The placeholder was not kept: the same summary now finds the logo, and keeps it.
  auto icon = summary->icon();
  ASSERT_TRUE(icon);
  // The file is 154 by 126 pixels; at two pixels per point that makes a size of 77 by 63, while
  // pixelWidth() still reports 154.
  EXPECT_EQ(icon->size().width, 77);
  EXPECT_EQ(icon->size().height, 63);
  EXPECT_EQ(icon->pixelWidth(), 154);
  EXPECT_NE(icon, placeholder);
  std::filesystem::remove(platform::Sandbox::documents() / "expo" / "logo.png");
  // With the file gone, the same pointer can only come from the summary's own memory.
  EXPECT_EQ(summary->icon(), icon);
}

// A resource resolves to documents/<identifier>/<name>. "../app.db" would climb out to a file
// beside the guide folders, and ".." as identifier would move the folder itself out, so both give
// an empty result instead of a path.
TEST_F(GuideSummaryTest, PathForResourceStaysInsideTheGuideFolder) {
  GuideSummary summary;
  summary.productIdentifier = "expo";
  EXPECT_EQ(summary.pathForResource("logo.png"), (platform::Sandbox::documents() / "expo" / "logo.png").string());
  EXPECT_FALSE(summary.pathForResource("../app.db"));
  summary.productIdentifier = "..";
  EXPECT_FALSE(summary.pathForResource("logo.png"));
}

}  // namespace
