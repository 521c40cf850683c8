// The event page: which rows it stacks for which event, the picture or small map behind them, the
// connections who attend (signed in or out), the footer, ratings posted only when changed, notes, the
// context menu, sharing, analytics, the description's links, and the ways in (links, search, schedule).
#include <gtest/gtest.h>

#include "EventPageFixture.h"
#include "NoteArrowTrip.h"
#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/KTDevice.h"
#include "app/web/WebViewController.h"
#include "data/KTNote.h"
#include "details/page/DetailRowStack.h"
#include "fake-service/FakeRatingRoutes.h"
#include "home/search/GuideSearchResultScreens.h"
#include "maps/KTMapsViewController.h"
#include "notes/note/NoteViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/kit/Application.h"
#include "platform/kit/Screen.h"
#include "platform/system/AnalyticsTracker.h"
#include "schedule/AddToScheduleButtonView.h"
#include "schedule/EventScreenOpener.h"
#include "schedule/SeatCountFetches.h"
#include "service/KTSecurity.h"
#include "support/AttendingConnectionGuides.h"

namespace detailstest {
namespace {

using kestroval::EventViewController;
using Kinds = std::vector<std::string>;

const char* kEventLinks = R"([{"categoryTitle": "Speakers", "links": [{"kt_url": "kestroval://guide/7/poi/?id=1", "title": "Ann"}]}])";

// Shared tracks and places for the tests to name by id. Track 2 has a colour that cannot be read.
// Place 1 is on an interactive map, place 2 has a latitude of "0", and place 3 has two nonzero
// coordinates.
class EventPageTest : public EventPageFixture {
 protected:
  EventPageTest() {
    builder.track({.id = 1, .name = "Main", .hexValue = "#336699"});
    builder.track({.id = 2, .name = "Broken colour", .hexValue = "#zz1"});
    builder.location({.id = 1, .name = "Hall A", .mapRef = "1", .locType = "kt-interactive"});
    builder.location({.id = 2, .name = "Garden", .longitude = "13.4", .latitude = "0", .locType = "gmaps"});
    builder.location({.id = 3, .name = "Pier", .longitude = "13.4", .latitude = "52.5", .locType = "gmaps"});
    builder.poi({.id = 1, .name = "Ann"});
  }

  // Call this before openGuide, like the other builder changes.
  void allowNotes(bool on) { builder.option("allowNotes", on ? "1" : "0"); }

  // Returns a copy, so changing it does not touch the database. The id must name a stored event,
  // because the result is dereferenced unchecked.
  kestroval::Event stored(int id) { return *kestroval::SQLManager::sharedSQLManager().getEventWithId(id); }
};

// An event with the rows its page must stack, and whether a picture or a small map lies behind
// them. No case expects both.
struct RowCase {
  support::EventRow event;
  Kinds rows;
  bool picture = false;
  bool map = false;
};

TEST_F(EventPageTest, RowsWhenTheGuideAllowsNotes) {
  allowNotes(true);
  picture("pic.png");
  // A picture outside the guide's folder is never read, whatever the database names.
  std::filesystem::create_directories(builder.folder().parent_path());
  // A real picture one level above the folder. If the page did follow the path, the image would
  // load and the check would fail.
  picture("../escape.png");
  // A picture wins over a map: the first event has a place with coordinates but shows no map. If
  // the picture file is missing, the map takes its turn, as in the last case. The refused picture
  // of the fourth event has no such fallback, since its place has latitude 0. The spacer row
  // appears exactly where a picture or map needs room at the top.
  const std::vector<RowCase> cases = {
      {{.id = 1, .name = "Pictured", .image = "pic.png", .locations = {3}, .links = kEventLinks, .allowRating = 1},
       {"spacer", "header", "time", "rating/notes", "location", "description", "links"}, true, false},
      {{.id = 2, .name = "Mapped", .locations = {3}, .allowRating = 1},
       {"spacer", "header", "time", "rating/notes", "location", "description"}, false, true},
      {{.id = 3, .name = "Bare", .allowRating = 0}, {"header", "time", "rating/notes", "description"}},
      {{.id = 4, .name = "Escaping", .image = "../escape.png", .locations = {2}},
       {"header", "time", "rating/notes", "location", "description"}},
      {{.id = 5, .name = "Missing picture", .image = "none.png", .locations = {1, 3}},
       {"spacer", "header", "time", "rating/notes", "location", "description"}, false, true},
  };
  // The events are all added before the guide is opened, hence one loop to build and another to
  // check.
  for (const auto& c : cases) builder.event(c.event);
  openGuide();
  for (const auto& c : cases) {
    auto screen = open(c.event.id);
    EXPECT_EQ(rowKinds(*screen), c.rows) << c.event.name.value_or("");
    EXPECT_EQ(bool(screen->pageViews().imageView->image()), c.picture) << c.event.name.value_or("");
    EXPECT_EQ(bool(screen->ktmap()), c.map) << c.event.name.value_or("");
    // Despite its name, hasMap is also true when a picture, not a map, lies behind the rows.
    EXPECT_EQ(screen->tableView()->hasMap(), c.picture || c.map);
    if (!c.picture && !c.map) {
      // With nothing behind the rows, the filler starts near the top, at 20.
      EXPECT_DOUBLE_EQ(screen->pageViews().bgFiller->frame().origin.y, 20);
    }
    if (auto location = screen->locationButtonView()) {
      EXPECT_DOUBLE_EQ(location->frame().size.height, 65);
    }
    // No note has been stored for these events, so the button offers to add one.
    EXPECT_EQ(screen->detailsRatingCell()->detailLabel()->text(), platform::localizedString("ADD_NEW_NOTE"));
    main->popViewControllerAnimated(false);
  }
}

TEST_F(EventPageTest, RowsWhenTheGuideHasNoNotes) {
  allowNotes(false);
  // Without notes the rating row is there for a rating or a place, and one of them is enough: the
  // first event has just a rating, the second just a place. An event with neither has no such row.
  // The place's name is shown in the rating row, so no separate location row follows.
  const std::vector<RowCase> cases = {
      {{.id = 1, .name = "Rated", .allowRating = 1}, {"header", "time", "rating/location", "description"}},
      {{.id = 2, .name = "Placed", .locations = {2}, .allowRating = 0}, {"header", "time", "rating/location", "description"}},
      {{.id = 3, .name = "Plain", .allowRating = 0}, {"header", "time", "description"}},
      {{.id = 4, .name = "Bad links", .links = "not json", .allowRating = 0}, {"header", "time", "description", "links"}},
      {{.id = 5, .name = "Linked", .links = kEventLinks}, {"header", "time", "description", "links"}},
  };
  for (const auto& c : cases) builder.event(c.event);
  openGuide();
  for (const auto& c : cases) {
    auto screen = open(c.event.id);
    EXPECT_EQ(rowKinds(*screen), c.rows) << c.event.name.value_or("");
    main->popViewControllerAnimated(false);
  }
  // Links that do not parse still get their row in the stack, but it must take no height. The page
  // is opened again because the loop has popped it.
  auto bad = open(4);
  settle(bad);
  EXPECT_DOUBLE_EQ(bad->eventLinksCell()->view()->frame().size.height, 0);
}

TEST_F(EventPageTest, AnIdThatNamesNoEventShowsNothingButTheShareEntry) {
  // The guide has no events here, so 99 cannot be found. The page still opens and must cope with
  // having no event: no rows, no menu items.
  openGuide();
  auto screen = open(99);
  EXPECT_FALSE(screen->event());
  EXPECT_TRUE(screen->uiviewArray().empty());
  EXPECT_TRUE(screen->tableView()->hasMap() == false);
  ASSERT_TRUE(menuDrawer->share);
  EXPECT_EQ(menuDrawer->share->title(), platform::localizedString("SHARE_THIS_SESSION"));
  EXPECT_TRUE(menuDrawer->items.empty());
}

TEST_F(EventPageTest, AnInvalidTrackColourShowsGrey) {
  builder.event({.id = 1, .name = "Two tracks", .tracks = {1, 2}});
  openGuide();
  auto screen = open(1);
  settle(screen);
  ASSERT_EQ(screen->eventDateTimeCell()->tracks().size(), 2u);
  int grey = 0;
  // Exactly one stripe may be grey. Two would mean that the good track had lost its colour as
  // well.
  for (const auto& stripe : screen->eventDateTimeCell()->trackStripeView()->subviews())
    if (stripe->backgroundColor() == platform::Color::grayColor()) ++grey;
  EXPECT_EQ(grey, 1);
  // Opens the tracks' tooltip and draws the page, so that the unreadable colour passes through the
  // drawing code too.
  screen->eventDateTimeCell()->displayToolTip();
  EXPECT_TRUE(screen->view()->snapshot());
}

TEST_F(EventPageTest, ConnectionsAttendingAppearOnSignInAndGoOnSignOut) {
  allowNotes(true);
  builder.event({.id = 1, .name = "Keynote", .locations = {3}, .allowRating = 1});
  builder.event({.id = 2, .name = "Quiet", .allowRating = 1});
  openGuide();
  // The connections are on the service before the page opens, so their absence while signed out is
  // due to the missing sign-in and not to missing data.
  fakeservice::setEventConnections(fake, 1, platform::Value::array({user("u2", "Bo"), user("u3", "Cy")}));
  const std::string path = "/ua/v2/event-connections/1/";
  auto screen = open(1);
  settle(screen);
  EXPECT_TRUE(fake.requestsTo("GET", path).empty());
  EXPECT_FALSE(screen->connectionAttendeesCell());

  // The sign-in happens with the page already open: it has to ask for the connections and insert
  // the row by itself, between the location and the description.
  signIn();
  ASSERT_TRUE(support::runMainLoopUntil([&] { return bool(screen->connectionAttendeesCell()); }));
  EXPECT_EQ(rowKinds(*screen), (Kinds{"spacer", "header", "time", "rating/notes", "location", "connections", "description"}));
  // The table must agree with the page's row list; a row added to one and not the other would
  // leave the two out of step.
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 7);
  EXPECT_EQ(screen->connectionAttendeesCell()->userConnections().size(), 2u);
  EXPECT_EQ(fake.requestsTo("GET", path).size(), 1u);

  // Another event's page asks for its own connections: none attend it.
  auto quiet = open(2);
  settle(quiet);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return fake.requestsTo("GET", "/ua/v2/event-connections/2/").size() == 1; }));
  // The request has been seen, but its answer may still be on the way. The extra half second gives
  // a wrong row time to appear.
  support::runMainLoopFor(0.5);
  EXPECT_FALSE(quiet->connectionAttendeesCell());
  main->popViewControllerAnimated(false);

  // The first page stayed on the stack under the second and is on top again. It must drop the row
  // without being reopened, taking the table from 7 rows back to 6.
  kestroval::KTUserSessionManager::sharedManager().completeUserLogout();
  support::pumpMainLoop();
  EXPECT_FALSE(screen->connectionAttendeesCell());
  EXPECT_EQ(rowKinds(*screen), (Kinds{"spacer", "header", "time", "rating/notes", "location", "description"}));
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 6);
}

// Connections that arrive after another guide was opened are kept with the guide whose page asked, not
// put on the other guide's event of the same id.
TEST_F(EventPageTest, ConnectionsAttendingAreKeptWithTheGuideThatAskedAfterAGuideSwitch) {
  builder.event({.id = 1, .name = "Keynote"});
  openGuide();
  // The second guide has an event with the same id, 1, so the event id alone cannot tell where the
  // connections belong.
  auto fair = support::installedGuide("fair", 8, "Fair", "UTC");
  fair.event({.id = 1, .name = "Fair Opening"});
  fair.write();
  signIn();
  fakeservice::setEventConnections(fake, 1, platform::Value::array({user("u2", "Bo")}));
  const std::string path = "/ua/v2/event-connections/1/";
  // The delay keeps the answer on its way long enough for the guide to be switched in between.
  fake.addFault(fakeservice::FakeFault::delaying(path, 0.5, 1));
  auto screen = open(1);
  settle(screen);
  // The switch must come after the request has reached the service; earlier, the test would not
  // cover an answer that arrives late.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return fake.requestsTo("GET", path).size() == 1; }));
  guide.openInstalledGuide("fair", 8);
  auto connectionGuides = [] { return support::attendingConnectionGuides(1); };
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !connectionGuides().empty(); })) << "nothing was stored";
  // Guide 7, which asked, is the one entry; guide 8 was open when the answer came and must not be
  // in the list.
  EXPECT_EQ(connectionGuides(), std::vector<int64_t>{7});
}

TEST_F(EventPageTest, SelectingTheConnectionsRowOpensTheirList) {
  builder.event({.id = 1, .name = "Keynote"});
  openGuide();
  signIn();
  fakeservice::setEventConnections(fake, 1, platform::Value::array({user("u2", "Bo")}));
  auto screen = open(1);
  // The row does not exist until the connections have been answered, so its index can be looked up
  // only after this wait.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return bool(screen->connectionAttendeesCell()); }));
  auto index = screen->rowStack()->indexOfRow(*screen->connectionAttendeesCell());
  ASSERT_TRUE(index);
  // Both halves of a tap are done by hand: the table marks the row as selected, then the delegate
  // is told. The index is looked up and not fixed, as it depends on which rows the event has.
  screen->tableView()->selectRowAtIndexPathAnimatedScrollPosition({0, int(*index)}, false, platform::TableViewScrollPosition::None);
  screen->rowStack()->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, int(*index)});
  EXPECT_NE(main->topViewController(), screen);
}

TEST_F(EventPageTest, FooterOfAnEventWithoutSeatLimit) {
  builder.event({.id = 1, .name = "Open", .addToSchedule = 1});
  builder.event({.id = 2, .name = "Not schedulable", .addToSchedule = 0});
  openGuide();
  auto open1 = open(1);
  // The 45-point footer sits at the bottom of the view, and the table ends where the footer
  // begins, so no row is hidden behind it.
  const auto footer = open1->pageViews().footerContainer->frame();
  EXPECT_DOUBLE_EQ(footer.size.height, 45);
  EXPECT_DOUBLE_EQ(footer.origin.y + footer.size.height, open1->view()->bounds().size.height);
  EXPECT_DOUBLE_EQ(open1->tableView()->contentInset().bottom, 45);
  EXPECT_DOUBLE_EQ(open1->tableView()->frame().origin.y + open1->tableView()->frame().size.height, footer.origin.y);
  EXPECT_EQ(open1->addToScheduleButtonView()->event(), open1->event());
  main->popViewControllerAnimated(false);

  auto closed = open(2);
  // An event that cannot be scheduled has its footer taken out of the view, not just hidden, and
  // the table gets the full height. The bottom inset stays at 45 either way.
  EXPECT_FALSE(closed->pageViews().footerContainer->superview());
  EXPECT_DOUBLE_EQ(closed->tableView()->frame().size.height, closed->view()->bounds().size.height);
  EXPECT_DOUBLE_EQ(closed->tableView()->contentInset().bottom, 45);
}

TEST_F(EventPageTest, LayoutPassesFetchTheSeatCountOnceAtATimeAndPauseAfterAFailure) {
  builder.event({.id = 4, .name = "Limited", .max_capacity = 20});
  openGuide();
  // Prepares an event with 20 seats whose taken seats are not known yet, which the page then shows
  // as -1. The service would answer 7, but its first reply is made to fail.
  auto e = stored(4);
  e.max_capacity = 20;
  kestroval::SQLManager::sharedSQLManager().updateAttendanceCountCacheForEvents({e});
  fakeservice::setLimitedEvent(fake, 4, 7, 20, false, false);
  fake.addFault(fakeservice::FakeFault::failing("/ua/v2/limited_event/4/", 500, "{}", 1));
  auto seatRequests = [&] { return fake.requestsTo("GET", "/ua/v2/limited_event/4/").size(); };
  auto screen = open(4);
  EXPECT_EQ(screen->event()->registered_attendees, -1);
  EXPECT_DOUBLE_EQ(screen->pageViews().footerContainer->frame().size.height, kestroval::AddToScheduleButtonView::kRegistrationHeight);
  // Marking the view first is needed: layoutIfNeeded alone does nothing when no layout is pending.
  auto layoutPass = [&] {
    screen->view()->setNeedsLayout();
    screen->view()->layoutIfNeeded();
  };
  // Five passes while the first request is under way must not send more. The wait that follows
  // asks about guide 7 and event 4, in that order.
  for (int i = 0; i < 5; ++i) layoutPass();
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !kestroval::SeatCountFetches::shared().isInFlight(7, 4); }));
  EXPECT_EQ(seatRequests(), 1u);
  // The first request has failed by now. These passes fall inside the pause after the failure, so
  // the count stays at 1.
  for (int i = 0; i < 5; ++i) layoutPass();
  support::pumpMainLoop();
  EXPECT_EQ(seatRequests(), 1u);
  // The test clock is moved forward by exactly the first pause, with no real waiting. One more
  // pass is then enough to try again.
  time.clock().advance(kestroval::SeatCountFetches::kFirstPause);
  layoutPass();
  ASSERT_TRUE(support::runMainLoopUntil([&] { return screen->event()->registered_attendees == 7; }));
  EXPECT_EQ(seatRequests(), 2u);
  // Once the count is known, further passes have nothing left to fetch, so two requests remain the
  // total.
  for (int i = 0; i < 5; ++i) layoutPass();
  support::pumpMainLoop();
  EXPECT_EQ(seatRequests(), 2u);
}

TEST_F(EventPageTest, TheStarRatingIsPostedOnlyWhenItChanged) {
  allowNotes(false);
  builder.event({.id = 4, .name = "Rated", .allowRating = 1});
  openGuide();
  fakeservice::addRating(fake, "expo", "event", 4, kestroval::KTSecurity::uniqueId(), 4);
  auto screen = open(4);
  auto cell = screen->detailsRatingCell();
  // The earlier vote must have arrived first: the page compares the tooltip's value with it to
  // decide whether to post.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return cell->getMyRatings() == 4; }));
  auto posts = [&] { return fake.requestsTo("POST", "/service/v2/guides/expo/rate/").size(); };

  // Opened and closed without a touch: the device's earlier vote is not sent again.
  screen->toolTipAdded();
  // The tooltip's callbacks are called directly. The table must not scroll while the tooltip is up
  // and must scroll again once it is gone.
  EXPECT_FALSE(screen->tableView()->isScrollEnabled());
  screen->toolTipRemoved();
  EXPECT_TRUE(screen->tableView()->isScrollEnabled());
  // A post that should not happen cannot be waited for, so the test runs the loop for half a
  // second and then counts.
  support::runMainLoopFor(0.5);
  EXPECT_EQ(posts(), 0u);
  EXPECT_FALSE(screen->setRatingsRequest());

  // Counted before the post: the read that follows its answer can come before the post is seen here.
  const size_t reads = fake.requestsTo("GET", "/service/v2/guides/expo/ratings/").size();
  screen->toolTipAdded();
  // Changes the vote from 4 to 2. Nothing is sent at this point; the post goes out when the
  // tooltip is removed.
  cell->starToolTip()->setStarRatingValue(2);
  screen->toolTipRemoved();
  ASSERT_TRUE(support::runMainLoopUntil([&] { return posts() == 1; }));
  // The posted value becomes the new value to compare with, which is why opening and closing the
  // tooltip again below sends nothing.
  EXPECT_EQ(screen->prevRating(), 2);
  // The page reads the ratings again once the post is answered.
  ASSERT_TRUE(support::runMainLoopUntil(
      [&] { return fake.requestsTo("GET", "/service/v2/guides/expo/ratings/").size() == reads + 1; }));

  screen->toolTipAdded();
  screen->toolTipRemoved();
  support::runMainLoopFor(0.5);
  EXPECT_EQ(posts(), 1u);
}

TEST_F(EventPageTest, NotesOpenTheEditorAndTheButtonSaysWhetherOneExists) {
  allowNotes(true);
  builder.event({.id = 4, .name = "Noted"});
  openGuide();
  auto screen = open(4);
  EXPECT_EQ(screen->detailsRatingCell()->detailLabel()->text(), platform::localizedString("ADD_NEW_NOTE"));
  screen->detailButtonPressed(*screen->detailsRatingCell());
  // Gives the push of the editor time to finish before the top screen is read.
  support::runMainLoopFor(1);
  auto editor = std::dynamic_pointer_cast<kestroval::NoteViewController>(main->topViewController());
  ASSERT_TRUE(editor);
  // The editor gets the event as object type 1 with its id as text. The note saved below must
  // carry the same pair, and the guide's id, for the page to find it.
  EXPECT_EQ(editor->objectType(), 1);
  EXPECT_EQ(editor->objectID(), "4");
  kestroval::KTNote note;
  note.guideID = 7;
  note.objectType = 1;
  note.objectID = "4";
  note.content = "Bring the slides";
  ASSERT_TRUE(kestroval::SQLManager::sharedSQLManager().saveNote(note));
  // Going back makes the page appear again, and it must then look for a note anew: the same button
  // now offers to edit.
  main->popViewControllerAnimated(false);
  EXPECT_EQ(screen->detailsRatingCell()->detailLabel()->text(), platform::localizedString("EDIT_NOTE"));
}

TEST_F(EventPageTest, BackFromTheNoteEditorTheNoteArrowLooksAsBefore) {
  allowNotes(true);
  builder.event({.id = 4, .name = "Noted"});
  openGuide();
  auto screen = open(4);
  auto row = screen->detailsRatingCell();
  ASSERT_TRUE(row);
  expectThePlainNoteArrowAfterTheEditor(*row, *main);
}

TEST_F(EventPageTest, TheContextMenuOffersShareScheduleAndMap) {
  builder.event({.id = 1, .name = "Open", .locations = {3}});
  builder.event({.id = 2, .name = "Not schedulable", .addToSchedule = 0});
  openGuide();
  auto screen = open(1);
  ASSERT_TRUE(menuDrawer->share);
  EXPECT_EQ(menuDrawer->groupTitle, std::optional<std::string>("Open"));
  // The order matters here, as the test picks the map entry by its index, 1, just below.
  EXPECT_EQ(menuDrawer->itemTitles(), (Kinds{platform::localizedString("EVENT_ADD"), platform::localizedString("SHOW_ON_MAP")}));
  EXPECT_TRUE(screen->event()->hasMap());
  // Performs the menu entry as a tap on it would; the map page must end up on the same stack.
  menuDrawer->items[1]->performObjectLinkSelector();
  support::runMainLoopFor(1);
  ASSERT_TRUE(topScreen());
  EXPECT_EQ(topScreen()->name(), "KTMapsViewController");
  EXPECT_EQ(topScreen()->launchParams().at("createevent"), "1");
  main->popViewControllerAnimated(false);
  // The drawer is shared by the pages, so the entries of the first event must be gone. This event
  // cannot be scheduled and has no place, which leaves nothing to list.
  open(2);
  EXPECT_TRUE(menuDrawer->items.empty());
}

TEST_F(EventPageTest, ShareTextsNameTheEventTheGuideAndTheAddress) {
  builder.event({.id = 3, .name = "Keynote"});
  openGuide();
  auto screen = open(3);
  // The address carries the guide's id, 7, and the event's id, 3.
  EXPECT_EQ(screen->getShareURLString(), "https://m.kestroval.example/guide/7/event/3/");
  EXPECT_EQ(screen->getShareContentId(), "3");
  EXPECT_EQ(screen->getShareContentType(), "Event");
  const std::string address = *screen->getShareURLString();
  // The expected texts are made from the same localized templates with the arguments in their
  // order, so the test checks what is filled in and not the wording.
  EXPECT_EQ(screen->getTwitterShareText(),
            platform::stringWithLocalizedFormat(platform::localizedString("SHARE_MESSAGE_EVENT"), {"Keynote", "Expo", address}));
  EXPECT_EQ(screen->getEmailShareSubject(),
            platform::stringWithLocalizedFormat(platform::localizedString("SHARE_MESSAGE_EVENT_EMAIL_SUBJECT"), {"Keynote", "Expo"}));
  EXPECT_EQ(screen->getSMSShareText(),
            platform::stringWithLocalizedFormat(platform::localizedString("SHARE_MESSAGE_EVENT_SMS"), {"Keynote", "Expo", address}));
}

// A build that names no mobile site shares a session without an address rather than with "https:///".
TEST_F(EventPageTest, WithoutAMobileSiteHostTheShareTextsLeaveTheAddressOut) {
  // The host is present but empty, which must count the same as having no mobile site: the page
  // gives no address at all.
  useBuildSettings("<key>KTMobileSiteHost</key><string></string>");
  builder.event({.id = 3, .name = "Keynote"});
  openGuide();
  auto screen = open(3);
  EXPECT_EQ(screen->getShareURLString(), std::nullopt);
  // Written out in full, unlike the texts with an address, so that a leftover space or piece of
  // punctuation where the address would stand fails the test.
  EXPECT_EQ(screen->getTwitterShareText(), "Keynote at Expo");
  EXPECT_EQ(screen->getSMSShareText(), "Join me at Keynote at Expo.");
  EXPECT_EQ(screen->getEmailShareText(), "<p>Join me at Keynote at Expo.</p>");
  EXPECT_EQ(screen->getEmailShareSubject(), "Keynote at Expo");
}

TEST_F(EventPageTest, EveryAppearanceLogsEventView) {
  useBuildSettings("<key>KTMobileSiteHost</key><string>m.kestroval.example</string>"
                   "<key>KTAnalyticsToken</key><string>0123456789abcdef0123456789abcdef</string>");
  // Logging is switched on in two places: this option in the guide and a token in the build
  // settings.
  builder.option("shouldLogEvents", "1");
  builder.event({.id = 3, .name = "Keynote"});
  openGuide();
  auto screen = open(3);
  // Covering the page with another screen and popping that makes the same page appear a second
  // time. Two events are expected although the page was made once.
  main->pushViewControllerAnimated(std::make_shared<apptest::TestScreen>(), false);
  main->popViewControllerAnimated(false);
  std::vector<platform::TrackedEvent> views;
  for (const auto& event : platform::AnalyticsTracker::sharedTracker().trackedEvents())
    if (event.name == "EventView") views.push_back(event);
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0].properties["event_id"], 3);
  EXPECT_EQ(views[0].properties["guide_id"], 7);
}

TEST_F(EventPageTest, TheStickyHeaderAndThePictureFollowTheScroll) {
  picture("pic.png");
  builder.event({.id = 1, .name = "Pictured", .image = "pic.png", .startTime = "2026-12-15 09:00:00",
                 .endTime = "2026-12-15 10:30:00"});
  openGuide();
  auto screen = open(1);
  settle(screen);
  const auto& views = screen->pageViews();
  EXPECT_EQ(views.subTitleLabel->text(), "Pictured");
  EXPECT_EQ(views.subTitleDetailLabel->text(), "9:00-10:30");
  // An opaque backdrop under the see-through header background.
  EXPECT_DOUBLE_EQ(views.subTitleHeaderView->backgroundColor().alpha(), 1);
  EXPECT_EQ(views.blurredCover->superview(), views.subTitleHeaderView);
  // The sticky header appears once the picture and the header row have scrolled past, so the limit
  // is the sum of their heights. One point beyond it the picture is dimmed to 0.3.
  const double threshold = screen->detailHeaderCell()->frame().size.height + views.imageView->frame().size.height;
  screen->rowStack()->applyScrollOffset(threshold + 1);
  EXPECT_TRUE(screen->subTitleIsVisible());
  EXPECT_DOUBLE_EQ(views.subTitleHeaderView->alpha(), 0.95);
  EXPECT_DOUBLE_EQ(views.imageView->alpha(), 0.3);
  // A negative offset is a pull beyond the top. The sticky header goes away, and the picture is
  // fully opaque and stays at 0.
  screen->rowStack()->applyScrollOffset(-30);
  EXPECT_FALSE(screen->subTitleIsVisible());
  EXPECT_DOUBLE_EQ(views.imageView->alpha(), 1);
  EXPECT_DOUBLE_EQ(views.imageView->frame().origin.y, 0);
}

TEST_F(EventPageTest, TheDescriptionRowTakesItsMeasuredHeightAndTheFillerFollows) {
  builder.event({.id = 1, .name = "Short", .description = "<p>One line.</p>"});
  builder.event({.id = 2, .name = "Empty"});
  openGuide();
  auto screen = open(1);
  settle(screen);
  auto description = screen->descriptionWebView();
  // Asks the loaded page for its own height, which arrives as text. The row adds 15 to it: a body
  // of 40 gives a row of 55.
  const double offset = std::stod(description->stringByEvaluatingJavaScriptFromString("document.body.offsetHeight;"));
  EXPECT_DOUBLE_EQ(description->frame().size.height, std::trunc(offset) + 15);
  // The stack's running total and the page's own sum must agree, and the filler has to start where
  // the rows end. A row height changed after loading without a new layout would show up here.
  EXPECT_EQ(screen->rowStack()->totalHeightOfViews(), screen->calculateTotalViewHeight());
  EXPECT_DOUBLE_EQ(screen->pageViews().bgFiller->frame().origin.y, screen->calculateTotalViewHeight());
  main->popViewControllerAnimated(false);
  auto empty = open(2);
  settle(empty);
  // An event without a description still has the row, and the web view then shows a localized text
  // saying so.
  EXPECT_NE(empty->descriptionWebView()->pageText().find(platform::localizedString("NO_DESC_PROVIDED")), std::string::npos);
}

// What the description's links do, tapped or loaded by the page (a frame, a redirect).
TEST_F(EventPageTest, LinksInTheDescriptionActOnlyWhenTapped) {
  builder.event({.id = 1, .name = "Linked"});
  builder.event({.id = 2, .name = "Target"});
  openGuide();
  struct Case {
    std::string url;
    bool tapped;
    std::string opened;  // what the system was asked to open
    bool pushed;         // a screen came on top of the page
  };
  // Where the same address comes twice, the tap is the one difference. The guide's own links and
  // web pages open on the stack, while mail and phone links go to the system. Script and file
  // addresses do nothing, tapped or not.
  const std::vector<Case> cases = {
      {"kestroval://guide/7/event/?id=2", true, "", true},
      {"kestroval://guide/7/event/?id=2", false, "", false},
      {"mailto:ann@example.org", true, "mailto:ann@example.org", false},
      {"mailto:ann@example.org", false, "", false},
      {"tel:+15550100", true, "tel:+15550100", false},
      {"tel:+15550100", false, "", false},
      {"javascript:alert(1)", true, "", false},
      {"javascript:alert(1)", false, "", false},
      {"file:///etc/passwd", true, "", false},
      {"file:///etc/passwd", false, "", false},
      {"https://example.org/more", true, "", true},
  };
  for (const auto& c : cases) {
    auto screen = open(1);
    settle(screen);
    // The application object is shared between the cases. Without the reset, an address opened by
    // an earlier case would still be the last in the list.
    platform::Application::sharedApplication().resetForTesting();
    auto& web = *screen->descriptionWebView();
    if (c.tapped) {
      web.tapLink(c.url);
    } else {
      // Asks the page the question the web view would ask for a load that no tap caused.
      web.webViewShouldStartLoadWithRequestNavigationType(web, c.url, platform::WebViewNavigationType::Other);
    }
    support::pumpMainLoop();
    const auto& opened = platform::Application::sharedApplication().openedURLs();
    EXPECT_EQ(opened.empty() ? std::string() : opened.back(), c.opened) << c.url << " tapped " << c.tapped;
    EXPECT_EQ(main->topViewController() != screen, c.pushed) << c.url << " tapped " << c.tapped;
    // Removes the page together with whatever was pushed on top of it, so the next case starts
    // from the same stack.
    main->popToRootViewControllerAnimated(false);
  }
}

TEST_F(EventPageTest, LinksSearchAndScheduleRowsOpenThePage) {
  builder.event({.id = 5, .name = "Reached"});
  openGuide();
  router().launchUrlString("kestroval://guide/7/event/?id=5");
  auto linked = std::dynamic_pointer_cast<EventViewController>(main->topViewController());
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->event()->id, 5);
  main->popToRootViewControllerAnimated(false);

  // The schedule's way in gets the stack as an argument, so the page must land on that stack.
  ASSERT_TRUE(kestroval::EventScreenOpener::openEvent(5, main));
  auto scheduled = std::dynamic_pointer_cast<EventViewController>(main->topViewController());
  ASSERT_TRUE(scheduled);
  EXPECT_EQ(scheduled->title(), "Reached");
  main->popToRootViewControllerAnimated(false);

  // Search makes the screen without pushing it, so the test looks at the returned object: it must
  // carry the event's id as a launch parameter and have no parent yet.
  auto searched = kestroval::GuideSearchResultScreens::shared().makeEventScreen(stored(5));
  auto page = std::dynamic_pointer_cast<EventViewController>(searched);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->launchParams().at("id"), "5");
  EXPECT_FALSE(page->parentController().lock());
}

}  // namespace
}  // namespace detailstest

namespace detailstest {
namespace {

// On a tablet the page sits in the split view's right pane, narrower than the screen it was made for.
TEST_F(EventPageTest, InATabletsPaneTheRowsTakeThePanesWidth) {
  switchToTablet();
  kestroval::KTAppManager::sharedManager().setNavigationController(main);
  allowNotes(false);
  builder.event({.id = 1, .name = "Wide", .tracks = {1}, .allowRating = 1});
  openGuide();
  auto screen = open(1);
  settle(screen);
  // The page is first laid out at its original width and then narrowed to 448, which is what a
  // 768-point screen leaves beside a 320-point list. The rows must follow a change of width after
  // they were built.
  auto frame = screen->view()->frame();
  frame.size.width = 448;
  screen->view()->setFrame(frame);
  screen->view()->setNeedsLayout();
  screen->view()->layoutIfNeeded();
  // Checked first, because the row widths below would mean little if the table itself had not
  // taken the new width.
  ASSERT_DOUBLE_EQ(screen->tableView()->bounds().size.width, 448);
  for (const auto& row : screen->uiviewArray()) EXPECT_DOUBLE_EQ(row->frame().size.width, 448);
  auto cell = screen->eventDateTimeCell();
  const auto track = cell->trackAreaView()->frame();
  // The track area must reach the right edge of the narrowed pane; 2 points of difference are
  // allowed.
  EXPECT_NEAR(track.origin.x + track.size.width, 448, 2);
  // The star tooltip stays inside the table.
  screen->detailsRatingCell()->displayRatingsToolTip();
  auto bubble = screen->detailsRatingCell()->tooltip()->view()->frame();
  // The bubble's right edge is its x plus its width, and it must not pass the pane's 448 points.
  EXPECT_LE(bubble.origin.x + bubble.size.width, 448);
}

}  // namespace
}  // namespace detailstest
