#include <gtest/gtest.h>

#include "ScheduleFixture.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ActivityIndicatorView.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "schedule/AddToScheduleButtonView.h"
#include "schedule/AddToScheduleDelegate.h"
#include "schedule/OVAttendanceManager.h"
#include "schedule/SeatCountFetches.h"

namespace {

using kestroval::AddToScheduleButtonView;
using kestroval::Event;
using kestroval::KTMyScheduleItem;

std::string l(const char* key) { return platform::localizedString(key); }
std::string seats(const char* key, int open, int capacity) {
  return platform::stringWithLocalizedFormat(l(key), {int64_t{open}, int64_t{capacity}});
}

struct Host : kestroval::AddToScheduleDelegate {
  std::shared_ptr<platform::NavigationController> nav;
  int presses = 0;
  std::shared_ptr<platform::NavigationController> navigationControllerToPresentReminderActionSheet() override { return nav; }
  bool respondsToDidPressAddToScheduleButton() const override { return true; }
  void didPressAddToScheduleButton() override { ++presses; }
};

class AddToScheduleButtonTest : public scheduletest::ScheduleFixture {
 protected:
  void SetUp() override {
    builder.event(event(1, "Keynote", 3600, 7200));
    builder.event(event(4, "Workshop", 3600, 5400, 20));
    builder.event(event(5, "Members only", 3600, 5400, -1, false, true));
    openGuide();
    bar = AddToScheduleButtonView::create(320, AddToScheduleButtonView::kRegistrationHeight);
    host->nav = main;
    bar->setDelegate(host);
  }
  std::shared_ptr<Event> limited(int registered, int capacity, bool waitlist, std::optional<int> status) {
    auto e = eventWithId(4);
    e->registered_attendees = registered;
    e->max_capacity = capacity;
    e->waitlist = waitlist;
    e->setMyScheduleItem(status ? KTMyScheduleItem::initWithInfo({{"event_id", 4}, {"guide_id", 7}, {"status", *status}})
                                : nullptr);
    return e;
  }
  size_t seatRequests() { return fake.requestsTo("GET", "/ua/v2/limited_event/4/").size(); }
  // Whether the view shows the resource image of that name.
  static bool shows(const std::shared_ptr<platform::ImageView>& view, const std::string& name) {
    auto expected = platform::Image::imageNamed(name);
    return view->image() && expected && view->image()->pixels() == expected->pixels();
  }

  std::shared_ptr<AddToScheduleButtonView> bar;
  std::shared_ptr<Host> host = std::make_shared<Host>();
};

TEST_F(AddToScheduleButtonTest, TheRegistrationLinesFollowSeatsWaitlistStatusAndSignIn) {
  struct Case {
    const char* name;
    int registered, capacity;
    bool waitlist;
    std::optional<int> status;
    std::string count, status_text, countIcon;
    bool selected, enabled, countShown, statusSpinner, check;
  };
  const std::vector<Case> cases = {
      {"open", 5, 20, false, std::nullopt, seats("SPACES_REMAINING", 15, 20), l("SIGN_IN_TO_REGISTER"),
       "ic_fb_spaces_available", false, true, true, false, false},
      {"one seat", 19, 20, false, std::nullopt, seats("SPACE_REMAINING", 1, 20), l("SIGN_IN_TO_REGISTER"),
       "ic_fb_spaces_available", false, true, true, false, false},
      {"full, waitlist", 20, 20, true, std::nullopt, l("SESSION_FULL"), l("SIGN_IN_TO_WAITLIST"), "ic_fb_session_full",
       false, true, true, false, false},
      {"full, no waitlist", 20, 20, false, std::nullopt, l("WAITLIST_UNAVAILABLE"), l("SESSION_FULL"),
       "ic_fb_session_full", false, false, true, false, false},
      {"capacity 0", 0, 0, false, std::nullopt, l("WAITLIST_UNAVAILABLE"), l("SESSION_FULL"), "ic_fb_session_full",
       false, false, true, false, false},
      {"registered", 5, 20, false, 1, seats("SPACES_REMAINING", 15, 20), l("UNREGISTER"),
       "ic_fb_spaces_available_selected", true, true, true, false, true},
      {"registered, full with waitlist", 20, 20, true, 1, l("SESSION_FULL_WAITLIST"), l("UNREGISTER"),
       "ic_fb_session_full_selected", true, true, true, false, true},
      {"waitlisted while seats are open", 5, 20, true, 2, l("SESSION_FULL"), l("EXIT_WAITLIST"),
       "ic_fb_session_full_selected", true, true, true, false, false},
      {"full answer", 20, 20, false, 4, l("WAITLIST_UNAVAILABLE"), l("SESSION_FULL"), "ic_fb_session_full", false, true,
       true, false, false},
      {"registering", 5, 20, false, -1, seats("SPACES_REMAINING", 15, 20), l("REGISTERING"), "ic_fb_spaces_available",
       false, false, false, true, false},
      {"unregistering", 5, 20, false, -2, seats("SPACES_REMAINING", 15, 20), l("UNREGISTERING"),
       "ic_fb_spaces_available", true, false, false, true, false},
      {"unknown status", 5, 20, false, 9, seats("SPACES_REMAINING", 15, 20), "", "ic_fb_spaces_available", false, true,
       true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bar->refreshWithEvent(limited(c.registered, c.capacity, c.waitlist, c.status));
    EXPECT_EQ(bar->attendanceCountLabel()->attributedText() ? bar->attendanceCountLabel()->attributedText()->text : "", c.count);
    EXPECT_EQ(bar->sessionStatusLabel()->text(), c.status_text);
    EXPECT_TRUE(shows(bar->attendanceCountImageView(), c.countIcon));
    EXPECT_EQ(bar->isSelectedLook(), c.selected);
    EXPECT_EQ(bar->addToScheduleButton()->isUserInteractionEnabled(), c.enabled);
    EXPECT_DOUBLE_EQ(bar->alpha(), c.enabled ? 1.0 : 0.9);
    EXPECT_EQ(!bar->attendanceCountLabel()->isHidden(), c.countShown);
    EXPECT_EQ(!bar->sessionRegistrationActivityIndicator()->isHidden(), c.statusSpinner);
    EXPECT_EQ(!bar->sessionStatusImageView()->isHidden(), c.check);
    EXPECT_TRUE(bar->attendanceCountActivityIndicator()->isHidden());
  }
  EXPECT_EQ(seatRequests(), 0u) << "known counts are not fetched";

  // The first run of digits is bold, whichever number comes first.
  bar->refreshWithEvent(limited(5, 20, false, std::nullopt));
  const auto& runs = bar->attendanceCountLabel()->attributedText()->runs;
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].range.location, 0);
  EXPECT_EQ(runs[0].range.length, 2);

  signIn();
  bar->refreshWithEvent(limited(5, 20, false, std::nullopt));
  EXPECT_EQ(bar->sessionStatusLabel()->text(), l("REGISTER_FOR_SESSION"));
  bar->refreshWithEvent(limited(20, 20, true, std::nullopt));
  EXPECT_EQ(bar->sessionStatusLabel()->text(), l("JOIN_WAITLIST"));
}

TEST_F(AddToScheduleButtonTest, ThePlainBarAddsAndRemovesAtOnce) {
  bar->setFrame(platform::Rect(0, 0, 320, AddToScheduleButtonView::kPlainHeight));
  auto e = eventWithId(1);
  bar->refreshWithEvent(e);
  EXPECT_EQ(bar->sessionStatusLabel()->text(), l("EVENT_ADD"));
  EXPECT_TRUE(shows(bar->sessionStatusImageView(), "fb-add"));
  EXPECT_FALSE(bar->isSelectedLook());
  bar->simulateAddToScheduleButtonTap();
  auto sheet = kestroval::OVAttendanceManager::sharedManager().noticeMenu();
  ASSERT_TRUE(sheet);
  sheet->pressButtonWithTitle(l("EVENT_REMINDER_NONE"));
  support::runMainLoopFor(1);
  EXPECT_EQ(bar->sessionStatusLabel()->text(), l("EVENT_REMOVE"));
  EXPECT_TRUE(shows(bar->sessionStatusImageView(), "fb-check"));
  EXPECT_TRUE(bar->isSelectedLook());
  EXPECT_EQ(host->presses, 1);
  bar->simulateAddToScheduleButtonTap();
  EXPECT_FALSE(bar->confirmUnregisterAlert()) << "no confirmation without a seat limit";
  EXPECT_EQ(bar->sessionStatusLabel()->text(), l("EVENT_ADD"));
  EXPECT_EQ(host->presses, 2);

  // Sign-in needed and nobody signed in: no icon, the text centred alone.
  bar->refreshWithEvent(eventWithId(5));
  EXPECT_EQ(bar->sessionStatusLabel()->text(), l("SIGN_IN_TO_REGISTER"));
  EXPECT_FALSE(bar->sessionStatusImageView()->image());
  const auto label = bar->sessionStatusLabel()->frame();
  EXPECT_DOUBLE_EQ(label.origin.x, std::ceil((320 - label.size.width) * 0.5));
}

TEST_F(AddToScheduleButtonTest, GivingASeatBackIsConfirmedFirst) {
  auto e = eventWithId(4);
  e->registered_attendees = 5;
  ASSERT_TRUE(kestroval::OVAttendanceManager::sharedManager().attendEventWithNotice(*e, 0));
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  auto item = sql.getMyScheduleItemForEventID(4);
  item->status = 1;
  ASSERT_TRUE(sql.saveMyScheduleItems({item}));
  e->clearMyScheduleItemCache();
  bar->refreshWithEvent(e);
  EXPECT_EQ(bar->sessionStatusLabel()->text(), l("UNREGISTER"));
  bar->simulateAddToScheduleButtonTap();
  auto alert = bar->confirmUnregisterAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), l("ARE_YOU_SURE"));
  alert->pressButtonWithTitle(l("CANCEL"));
  support::runMainLoopFor(1);
  EXPECT_EQ(storedItem(4)->status, 1);
  bar->simulateAddToScheduleButtonTap();
  bar->confirmUnregisterAlert()->pressButtonWithTitle(l("UNREGISTER"));
  support::runMainLoopFor(1);
  EXPECT_EQ(storedItem(4)->status, KTMyScheduleItem::kStatusUnregistering);
  EXPECT_EQ(bar->sessionStatusLabel()->text(), l("UNREGISTERING"));
  EXPECT_FALSE(bar->didConfirmUnregister());
}

TEST_F(AddToScheduleButtonTest, TheSeatCountIsFetchedOnceAtATimeAndPausesAfterAFailure) {
  fakeservice::setLimitedEvent(fake, 4, 7, 20, true, false);
  fake.addFault(fakeservice::FakeFault::failing("/ua/v2/limited_event/4/", 500, "{}", 1));
  auto e = eventWithId(4);
  ASSERT_EQ(e->registered_attendees, -1);
  bar->refreshWithEvent(e);
  bar->refreshWithEvent(e);
  bar->refreshWithEvent(e);
  EXPECT_EQ(bar->attendanceCountLabel()->attributedText()->text, l("CHECKING_AVAILABILITY"));
  EXPECT_FALSE(bar->attendanceCountActivityIndicator()->isHidden());
  ASSERT_TRUE(support::runMainLoopUntil([&] {
    return !kestroval::SeatCountFetches::shared().isInFlight(7, 4);
  }));
  EXPECT_EQ(seatRequests(), 1u);
  EXPECT_EQ(bar->attendanceCountLabel()->attributedText()->text, l("CHECKING_AVAILABILITY"));
  // Layout passes during the pause send nothing.
  for (int i = 0; i < 5; ++i) bar->refreshWithEvent(e);
  support::pumpMainLoop();
  EXPECT_EQ(seatRequests(), 1u);
  time.clock().advance(kestroval::SeatCountFetches::kFirstPause);
  bar->refreshWithEvent(e);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return e->registered_attendees == 7; }));
  EXPECT_EQ(seatRequests(), 2u);
  EXPECT_EQ(bar->attendanceCountLabel()->attributedText()->text, seats("SPACES_REMAINING", 13, 20));
  EXPECT_TRUE(bar->attendanceCountActivityIndicator()->isHidden());
  // The counts are kept in the guide.
  EXPECT_EQ(eventWithId(4)->registered_attendees, 7);
  EXPECT_TRUE(eventWithId(4)->waitlist);
}

// Figures that arrive after another guide was opened are kept with the guide whose bar asked: the other
// guide's event of the same id keeps its own.
TEST_F(AddToScheduleButtonTest, TheSeatCountIsKeptWithTheGuideThatAskedAfterAGuideSwitch) {
  auto fair = support::installedGuide("fair", 8, "Fair", "UTC");
  fair.event(event(4, "Fair Workshop", 3600, 5400, 30));
  fair.write();
  fakeservice::setLimitedEvent(fake, 4, 7, 20, true, false);
  fake.addFault(fakeservice::FakeFault::delaying("/ua/v2/limited_event/4/", 0.5, 1));
  auto e = eventWithId(4);
  bar->refreshWithEvent(e);
  guide.openInstalledGuide("fair", 8);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !kestroval::SeatCountFetches::shared().isInFlight(7, 4); }));
  ASSERT_EQ(e->registered_attendees, 7);
  auto other = eventWithId(4);
  EXPECT_EQ(other->name, "Fair Workshop");
  EXPECT_NE(other->registered_attendees, 7);
  EXPECT_FALSE(other->waitlist);
  guide.openInstalledGuide("expo", 7);
  auto asked = eventWithId(4);
  EXPECT_EQ(asked->registered_attendees, 7);
  EXPECT_TRUE(asked->waitlist);
}

TEST_F(AddToScheduleButtonTest, ARegistrationIsDecidedByTheServiceThroughTheSync) {
  fakeservice::setLimitedEvent(fake, 4, 19, 20, true, false);
  signIn();
  auto e = eventWithId(4);
  bar->refreshWithEvent(e);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return e->registered_attendees == 19; }));
  EXPECT_EQ(bar->sessionStatusLabel()->text(), l("REGISTER_FOR_SESSION"));
  bar->simulateAddToScheduleButtonTap();
  kestroval::OVAttendanceManager::sharedManager().noticeMenu()->pressButtonWithTitle(l("EVENT_REMINDER_NONE"));
  support::runMainLoopFor(1);
  // Written as asked for; then the sync sends it and brings the service's answer back.
  EXPECT_EQ(bar->sessionStatusLabel()->text(), l("REGISTERING"));
  waitForSync();
  auto sent = fakeservice::syncRecords(fake, "tolvanescheduleitems");
  ASSERT_TRUE(sent.contains("4"));
  EXPECT_EQ(sent["4"]["status"], 1);
  EXPECT_EQ(sent["4"]["prior"], 0);
  EXPECT_EQ(sent["4"]["product_identifier"], "expo");
  ASSERT_TRUE(support::runMainLoopUntil([&] { return storedItem(4) && storedItem(4)->status == 1 && e->registered_attendees == 20; }));
  support::pumpMainLoop();
  EXPECT_EQ(bar->sessionStatusLabel()->text(), l("UNREGISTER"));
  EXPECT_EQ(bar->attendanceCountLabel()->attributedText()->text, l("SESSION_FULL_WAITLIST"));
}

}  // namespace
