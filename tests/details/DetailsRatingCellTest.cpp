// The rating row against the fake service: reading the votes, the two forms of the detail button, the
// row's height, posting a choice, and the queue keeping only the newest waiting read.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>

#include "DetailsFixture.h"
#include "app/screens/KTDevice.h"
#include "details/ratings/DetailsRatingCell.h"
#include "details/ratings/KTRatingsManager.h"
#include "fake-service/FakeRatingRoutes.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "service/KTQueuedRequestDelegate.h"
#include "service/KTServiceRequest.h"

namespace detailstest {
namespace {

using kestroval::DetailsRatingCell;
using kestroval::KTRatingsManager;
using EventSource = kestroval::RecordDataSource<kestroval::Event>;

// Tests add votes straight to the fake service, build a row for event 4 (ratings on) or event 5
// (ratings off), and run the main loop until the reply has changed the row. A rating value of 0
// means that no reply has been shown yet.
class RatingCellTest : public DetailsFixture {
 protected:
  RatingCellTest() {
    builder.event({.id = 4, .name = "Keynote", .startTime = "2026-12-15 09:00:00", .allowRating = 1});
    builder.event({.id = 5, .name = "Unrated", .startTime = "2026-12-15 10:00:00", .allowRating = 0});
  }

  // Needs an open guide that holds the event: a failed EXPECT_TRUE is recorded but does not stop
  // the test, and the result is dereferenced on the next line.
  std::shared_ptr<EventSource> source(int eventId) {
    auto event = kestroval::SQLManager::sharedSQLManager().getEventWithId(eventId);
    EXPECT_TRUE(event);
    return std::make_shared<EventSource>(std::make_shared<kestroval::Event>(*event));
  }

  size_t reads() const { return fake.requestsTo("GET", "/service/v2/guides/expo/ratings/").size(); }

  // The reply to the first ratings read, made from the votes of that moment, waits on the service's side
  // until released; it is released at the latest when the case ends, before the service stops.
  class HeldReply {
   public:
    // Read by the test while the service's side may be setting it, hence the atomic behind it.
    bool isHeld() const { return held_; }
    // May be called more than once, by the test and again by the fixture's destructor. A second
    // set_value on the same promise would throw, so the flag, guarded by the mutex, lets just the
    // first call through.
    void release() {
      std::lock_guard lock(mutex_);
      if (released_) return;
      released_ = true;
      gate_.set_value();
    }
    void waitIfFirst() {
      // The old value of the counter decides: the first read sees 0 and goes on to wait, while
      // later reads see 1 or more and return at once. That is what lets a newer read overtake the
      // first.
      if (reads_++ != 0) return;
      // Set before the wait, since the test polls it to learn that the first read has reached the
      // service. Set afterwards, it would turn true only once the gate was open.
      held_ = true;
      opened_.wait();
    }

   private:
    std::mutex mutex_;
    bool released_ = false;
    // Must stay declared above the future, which is initialised from this promise; members are
    // initialised in the order of their declaration.
    std::promise<void> gate_;
    std::shared_future<void> opened_ = gate_.get_future().share();
    std::atomic<int> reads_{0};
    std::atomic<bool> held_{false};
  };

  // Call this before the row is made, because making the row starts the first read. The observer
  // holds its own reference to the gate, so the gate lives as long as the observer does.
  std::shared_ptr<HeldReply> holdFirstRatingsReply() {
    heldReply_ = std::make_shared<HeldReply>();
    fake.setReplyObserver([held = heldReply_](const fakeservice::FakeRequest& request) {
      if (request.method == "GET" && request.path == "/service/v2/guides/expo/ratings/") held->waitIfFirst();
    });
    return heldReply_;
  }

  // The body of this destructor runs before the base fixture is taken down, and the fake service
  // belongs to that base. A test that stops early at a failed ASSERT therefore still frees the
  // waiting reply.
  ~RatingCellTest() override {
    if (heldReply_) heldReply_->release();
  }

  std::shared_ptr<HeldReply> heldReply_;

  // One character per star: '*' filled, '+' half, '.' empty. An average of 3.5 reads "***+.".
  static std::string starNames(const DetailsRatingCell& cell) {
    std::string names;
    for (auto fill : cell.starFills())
      names += fill == kestroval::StarFill::Filled ? '*' : fill == kestroval::StarFill::Half ? '+' : '.';
    return names;
  }
};

TEST_F(RatingCellTest, ShowsTheAverageAndPreselectsThisDevicesVote) {
  openGuide();
  fakeservice::addRating(fake, "expo", "event", 4, "another device", 3);
  // Stored under this device's own id, so it counts twice over: in the average, (3 + 4) / 2 = 3.5,
  // and as the vote preselected in the tooltip.
  fakeservice::addRating(fake, "expo", "event", 4, kestroval::KTSecurity::uniqueId(), 4);
  auto data = source(4);
  auto cell = DetailsRatingCell::cellWithRatingDataSourceLocationDataSource(data, data);
  // Making the row is enough to start the read; the test never asks for it.
  ASSERT_TRUE(cell->getRatingsRequest());
  ASSERT_TRUE(support::runMainLoopUntil([&] { return cell->ratingValue() > 0; }));
  EXPECT_FLOAT_EQ(cell->ratingValue(), 3.5f);
  EXPECT_EQ(cell->ratingsButton()->accessibilityLabel(), "3.50 of 5 stars");
  EXPECT_EQ(cell->starToolTip()->myRating(), 4);
  EXPECT_EQ(cell->starToolTip()->totalVotes(), 2);
  auto sent = fake.requestsTo("GET", "/service/v2/guides/expo/ratings/");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("type"), "event");
  EXPECT_EQ(sent[0].param("objID"), "4");
}

TEST_F(RatingCellTest, WithRatingsOffTheDetailTakesTheRowAndNothingIsAsked) {
  openGuide();
  auto data = source(5);
  auto cell = DetailsRatingCell::cellWithRatingDataSourceLocationDataSource(data, data, 320);
  EXPECT_FALSE(cell->getRatingsRequest());
  EXPECT_TRUE(cell->ratingsView()->isHidden());
  // With the stars hidden, the detail button takes the 320-point row except for 4 points.
  EXPECT_EQ(cell->detailView()->frame().size.width, 316);
  EXPECT_TRUE(cell->starToolTip()) << "the tooltip content is made all the same";
  // Gives a request that was queued by mistake the chance to go out before the reads are counted.
  support::pumpMainLoop();
  EXPECT_EQ(reads(), 0u);
}

TEST_F(RatingCellTest, TheTwoFormsOfTheDetailButton) {
  openGuide();
  auto data = source(5);
  // The factory that also takes a location source gives display mode 1, the place's name. The one
  // without it gives mode 0, the notes button, which is enabled even though this event has no map
  // location.
  auto located = DetailsRatingCell::cellWithRatingDataSourceLocationDataSource(data, data);
  EXPECT_EQ(located->displayMode(), 1);
  EXPECT_FALSE(located->detailButton()->isEnabled()) << "no map location";
  EXPECT_TRUE(located->arrowImage()->isHidden());
  EXPECT_EQ(located->detailLabel()->text(), data->getLocationTitleString());
  EXPECT_EQ(located->detailLabel()->frame().origin.x, 20) << "the place's name leaves an empty icon's room";

  auto notes = DetailsRatingCell::cellWithRatingDataSource(data);
  EXPECT_EQ(notes->displayMode(), 0);
  EXPECT_TRUE(notes->detailButton()->isEnabled());
  EXPECT_FALSE(notes->arrowImage()->isHidden());
  EXPECT_EQ(notes->detailLabel()->text(), platform::localizedString("NOTES"));
  EXPECT_EQ(notes->detailLabel()->frame().origin.x, 20);
}

TEST_F(RatingCellTest, ALongDetailTextMakesTheRowTaller) {
  openGuide();
  auto cell = DetailsRatingCell::cellWithRatingDataSource(source(5));
  // The same row takes the three texts in turn. Empty and short text keep the base height of 65;
  // the long one needs more room and adds 15 points.
  const std::pair<std::string, double> cases[] = {
      {"", 65},
      {"Hall A", 65},
      {"Grand Ballroom East, second floor, beside the registration desk and the cloakroom", 80},
  };
  for (const auto& [text, height] : cases) {
    cell->setDetailLabelText(text);
    EXPECT_EQ(cell->frame().size.height, height) << text;
  }
}

TEST_F(RatingCellTest, AReplyForARowThatIsGoneIsDropped) {
  openGuide();
  std::weak_ptr<kestroval::KTQueuedRequestDelegate> receiver;
  {
    // The row lives only inside this block. The receiver has expired right after it, which proves
    // that neither the queue nor the request holds it strongly; the main loop then runs with the
    // receiver gone.
    auto cell = DetailsRatingCell::cellWithRatingDataSource(source(4));
    receiver = cell->ratingsReplyDelegate();
  }
  EXPECT_TRUE(receiver.expired());
  support::pumpMainLoop();
}

TEST_F(RatingCellTest, PostingAChoiceAndReadingAgainShowsTheNewAverage) {
  openGuide();
  auto data = source(4);
  // The row's first read is answered with the votes as they were, and that answer is held back until the
  // newer read has been shown: it lands last, as it can when the two run side by side.
  auto firstRead = holdFirstRatingsReply();
  auto cell = DetailsRatingCell::cellWithRatingDataSource(data);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return firstRead->isHeld(); }));

  // These three calls are refused before anything is sent: a value of 0, kind 3 and kind -1 each
  // give back no request. The count of one POST at the end confirms it for the two rating calls.
  EXPECT_FALSE(KTRatingsManager::rateEventIdWithValueAndResponseDelegate(4, 0, {})) << "0 is never sent";
  EXPECT_FALSE(KTRatingsManager::rateObjectWithIdWithValueAndResponseDelegate(3, 4, 5, {})) << "unknown kind";
  EXPECT_FALSE(KTRatingsManager::getRatingForObjectWithIdAndResponseDelegate(-1, 4, {}));

  bool posted = false;
  auto done = std::make_shared<kestroval::KTQueuedRequestDelegate>();
  done->requestDidCompleteWithResponse = [&](kestroval::KTServiceRequest&, const std::string&) { posted = true; };
  ASSERT_TRUE(KTRatingsManager::rateEventIdWithValueAndResponseDelegate(4, 5, done));
  ASSERT_TRUE(support::runMainLoopUntil([&] { return posted; }));
  // The second read uses the same receiver as the first. It is not held back, as the gate stops
  // the first read alone, so the row shows 5 from the single vote just posted.
  data->getRatings(cell->ratingsReplyDelegate());
  ASSERT_TRUE(support::runMainLoopUntil([&] { return cell->ratingValue() == 5.0f; }));

  // The newer read was started through the data source and not by the row, so the row's own
  // request is still the held one.
  auto older = cell->getRatingsRequest();
  ASSERT_TRUE(older);
  firstRead->release();
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !older->inProgress(); }));
  // Without this check the test could pass merely because the older answer never arrived. The
  // status shows that it came in and was then ignored.
  EXPECT_EQ(older->statusCode(), 200) << "the older answer did land";
  EXPECT_EQ(cell->ratingValue(), 5.0f) << "the older answer does not replace the newer one";
  EXPECT_EQ(starNames(*cell), "*****");
  EXPECT_EQ(cell->starToolTip()->myRating(), 5);
  EXPECT_EQ(cell->starToolTip()->totalVotes(), 1);
  EXPECT_EQ(fake.requestsTo("POST", "/service/v2/guides/expo/rate/").size(), 1u);
  EXPECT_EQ(reads(), 2u);
}

TEST_F(RatingCellTest, ANewerReadReplacesOneStillWaiting) {
  openGuide();
  fakeservice::addRating(fake, "expo", "event", 4, "another device", 2);
  // While the network is simulated as gone, both reads have to wait: first the event's, then the
  // one for POI 9. When the network returns, a single read goes out, and it is the POI's.
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::NotReachable);
  auto eventRow = DetailsRatingCell::cellWithRatingDataSource(source(4));
  auto poi = std::make_shared<kestroval::KTQueuedRequestDelegate>();
  bool poiRead = false;
  poi->requestDidCompleteWithResponse = [&](kestroval::KTServiceRequest&, const std::string&) { poiRead = true; };
  ASSERT_TRUE(KTRatingsManager::getRatingsForPoiIdAndResponseDelegate(9, poi));
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return poiRead; }));
  support::pumpMainLoop();
  auto sent = fake.requestsTo("GET", "/service/v2/guides/expo/ratings/");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("type"), "poi");
  EXPECT_EQ(eventRow->ratingValue(), 0) << "the event's row keeps what it showed";
  EXPECT_EQ(starNames(*eventRow), ".....");
}

TEST_F(RatingCellTest, OnATabletTheAverageAndVotesAlsoShowAsText) {
  switchToTablet();
  openGuide();
  fakeservice::addRating(fake, "expo", "event", 4, "a", 3);
  fakeservice::addRating(fake, "expo", "event", 4, "b", 4);
  auto cell = DetailsRatingCell::cellWithRatingDataSource(source(4), 700);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return cell->ratingValue() > 0; }));
  EXPECT_EQ(cell->iPadRatingsLabel()->text(), "(3.50 / 2 " + platform::localizedString("VOTES") + ")");
  EXPECT_EQ(cell->ratingsView()->frame().size.width, DetailsRatingCell::kTabletRatingsWidth);
  // The ratings part has a fixed width on a tablet, and the detail button takes what is left of
  // the 700 points.
  EXPECT_EQ(cell->detailView()->frame().size.width, 700 - DetailsRatingCell::kTabletRatingsWidth);
  EXPECT_EQ(starNames(*cell), "***+.");
}

// The average and votes as drawn lie whole inside the ratings button, and so inside the row.
void expectRatingsTextInside(const DetailsRatingCell& cell) {
  auto label = cell.iPadRatingsLabel();
  SCOPED_TRACE(label->text());
  // Both rectangles are converted to the row's coordinates, as label and button have different
  // parents and their raw frames cannot be compared.
  const platform::Rect inRow = label->convertRectToView(label->bounds(), &cell);
  const platform::Rect button = cell.ratingsButton()->convertRectToView(cell.ratingsButton()->bounds(), &cell);
  EXPECT_LE(inRow.maxX(), button.maxX());
  EXPECT_LE(button.maxX(), cell.bounds().size.width);
  // Index 4 is the last of the five stars; the text must start to the right of it.
  EXPECT_GT(inRow.minX(), cell.starImageViews()[4]->convertRectToView(cell.starImageViews()[4]->bounds(), &cell).maxX());
  // Lays the text out again with the font the label settled on and the label's own line settings
  // and size. The frame alone would not tell whether the text was cut off or spilled over.
  platform::TextStyle style;
  style.font = label->fittedFont();
  style.numberOfLines = label->numberOfLines();
  style.lineBreakMode = label->lineBreakMode();
  platform::TextLayout drawn(label->text(), style, label->bounds().size.width, label->bounds().size.height);
  EXPECT_FALSE(drawn.isTruncated());
  EXPECT_LE(drawn.size().width, label->bounds().size.width);
  EXPECT_LE(drawn.size().height, label->bounds().size.height);
}

TEST_F(RatingCellTest, OnATabletTheAverageAndVotesStayInsideTheRightPane) {
  switchToTablet();
  openGuide();
  // The four votes give (4 + 5 + 4 + 4) / 4 = 17 / 4 = 4.25, an average that needs both decimals.
  fakeservice::addRating(fake, "expo", "event", 4, "a", 4);
  fakeservice::addRating(fake, "expo", "event", 4, "b", 5);
  fakeservice::addRating(fake, "expo", "event", 4, "c", 4);
  fakeservice::addRating(fake, "expo", "event", 4, "d", 4);
  // The right pane beside the 320-point list, in portrait and in landscape.
  for (double paneWidth : {768.0 - 320, 1024.0 - 320}) {
    auto cell = DetailsRatingCell::cellWithRatingDataSource(source(4), paneWidth);
    ASSERT_TRUE(support::runMainLoopUntil([&] { return cell->ratingValue() > 0; }));
    EXPECT_EQ(cell->iPadRatingsLabel()->text(), "(4.25 / 4 " + platform::localizedString("VOTES") + ")");
    expectRatingsTextInside(*cell);
    // A five-digit count is set by hand, which checks the fit of a much longer text without adding
    // thousands of votes.
    cell->iPadRatingsLabel()->setText("(4.25 / 12345 " + platform::localizedString("VOTES") + ")");
    expectRatingsTextInside(*cell);
  }
}

TEST_F(RatingCellTest, TheStarsOpenTheTooltipAndASecondTapClosesIt) {
  openGuide();
  auto cell = DetailsRatingCell::cellWithRatingDataSource(source(4));
  cell->setParentView(root->view());
  root->view()->addSubview(cell);
  cell->displayRatingsToolTip();
  ASSERT_TRUE(cell->tooltip());
  support::pumpMainLoop();
  support::runMainLoopFor(1);
  EXPECT_FALSE(cell->tooltip()->isHidden());
  // Kept for comparison: the second tap must hide this same tooltip and not replace it with a new
  // one.
  auto first = cell->tooltip();
  cell->displayRatingsToolTip();
  support::runMainLoopFor(1);
  EXPECT_EQ(cell->tooltip(), first) << "made once";
  EXPECT_TRUE(cell->tooltip()->isHidden());
}

}  // namespace
}  // namespace detailstest
