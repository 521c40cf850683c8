/*
 * Shows one Twitter timeline, an account's tweets or a search, as a table with pull to refresh,
 * paging at the bottom and a card for the tapped tweet. A load starts in reloadTableViewDataSource
 * or from a scroll to the end, goes through fetch to a signed request, is parsed in the request's
 * handler, and comes back to the main thread in handleReply. The generation number ties an answer
 * to the reload it belongs to, so late answers are dropped. The flags for reloading, requesting
 * and reached bottom decide whether rows are replaced or added and whether more may be asked for;
 * doneLoadingTableViewData clears the first two and redraws the table.
 */
#include "feeds/twitter/TwitterPageController.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "app/screens/KTDevice.h"
#include "feeds/twitter/KTTwitterSettings.h"
#include "feeds/twitter/TweetView.h"
#include "feeds/twitter/TwitterTableCell.h"
#include "feeds/twitter/TwitterTimelineReply.h"
#include "feeds/twitter/TwitterViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Font.h"
#include "platform/kit/ActivityIndicatorView.h"
#include "platform/kit/Application.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "service/KTService.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

// The first character picks the kind of page: "@someone" gives type 1, the account's timeline, and
// anything else gives type 0, a search. The "@" stays in the stored name. With an empty name the
// account is not stored either, so fetch ends at its account check without a request.
std::shared_ptr<TwitterPageController> TwitterPageController::initWithHashTagWithTwitterAccount(
    const std::string& name, std::optional<platform::SocialAccount> account) {
  auto page = std::shared_ptr<TwitterPageController>(new TwitterPageController());
  page->errorMsg_ = platform::localizedString("TRY_AGAIN");
  page->errorTitle_ = platform::localizedString("TWITTER_ERROR");
  if (!name.empty()) {
    if (name.front() == '@') {
      page->username_ = name;
      page->twitterType_ = 1;
    } else {
      page->hashtag_ = name;
      page->twitterType_ = 0;
    }
    page->twitterAccount_ = std::move(account);
  }
  return page;
}

// The alert, the header and the table are shared objects that others may still hold after the page
// is gone, so they are detached from their delegates here.
TwitterPageController::~TwitterPageController() {
  if (errorAlert_) errorAlert_->setDelegate({});
  if (refreshHeaderView_) refreshHeaderView_->setDelegate({});
  if (tableView_) {
    tableView_->setDelegate({});
    tableView_->setDataSource({});
  }
}

platform::SocialRequest::Parameters TwitterPageController::requestParameters(int type, const std::string& name,
                                                                             const std::optional<std::string>& maxId) {
  platform::SocialRequest::Parameters parameters;
  if (type == 1) {
    parameters = {{"screen_name", name}, {"count", kCount}, {"include_rts", "1"}};
  } else {
    parameters = {{"q", name}, {"count", kCount}, {"include_entities", "1"}};
  }
  // Twitter's max_id includes the id itself, so the next page asks from one below the oldest tweet
  // held; otherwise that tweet would come twice. The first page of a load has no maxId and gets
  // the newest tweets.
  if (maxId) {
    if (auto older = olderThan(*maxId)) parameters.emplace_back("max_id", *older);
  }
  return parameters;
}

std::optional<std::string> TwitterPageController::olderThan(const std::string& tweetId) {
  // As a 64-bit integer: ids are past 2^53, where a double has no room for the last digits.
  long long id = 0;
  const char* end = tweetId.data() + tweetId.size();
  auto [at, error] = std::from_chars(tweetId.data(), end, id);
  // Accepts only a whole positive number: "1000" gives "999", while an empty text, "12x", "0" or a
  // number too large for 64 bits gives none.
  if (error != std::errc() || at != end || id <= 0) return std::nullopt;
  return platform::stringWithFormat("%lld", id - 1);
}

void TwitterPageController::loadView() {
  const platform::Rect screen = platform::Screen::mainScreen().bounds();
  auto root = platform::View::create({0, 0, screen.size.width, screen.size.height});
  root->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  tableView_ = platform::TableView::create(root->bounds());
  tableView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  tableView_->setBackgroundColor(platform::Color::clearColor());
  root->addSubview(tableView_);
  setView(root);
}

// Connects the table and the header to the page, then starts the first load. It needs the page to
// be held by a shared pointer already, because shared_from_this is used.
void TwitterPageController::viewDidLoad() {
  auto self = std::static_pointer_cast<TwitterPageController>(shared_from_this());
  tableView_->setDataSource(self);
  tableView_->setDelegate(self);
  const platform::Rect table = tableView_->bounds();
  // The header is as tall as the table and lies directly above its first row: with a table 400
  // high its frame starts at -400, so it is out of sight until the content is pulled down.
  refreshHeaderView_ = platform::PullToRefreshHeader::create({0, -table.size.height, view()->bounds().size.width,
                                                              table.size.height});
  refreshHeaderView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  refreshHeaderView_->setDelegate(self);
  tableView_->addSubview(refreshHeaderView_);
  refreshHeaderView_->refreshLastUpdatedDate();
  reloadTableViewDataSource();
  refreshHeaderView_->setState(platform::PullRefreshState::Loading);
  // Scrolls up by the height the header takes while loading, so the first load looks like one
  // begun by a pull.
  tableView_->setContentOffset({0, -platform::PullToRefreshHeader::kLoadingInset});
  tableView_->setScrollsToTop(true);
}

// Starts again from the newest tweets. The state must be reset before fetchTweetsOfType, since
// fetch returns at once when the bottom is marked as reached and reads max_id_ for its parameters.
// The old rows stay until handleReply has new ones.
void TwitterPageController::reloadTableViewDataSource() {
  reloading_ = true;
  reachedBottom_ = false;
  max_id_.reset();
  renewedThisLoad_ = false;
  // Answers still on their way carry the old number and are dropped when they arrive, so they
  // cannot mix into the new list or end its load.
  ++generation_;
  fetchTweetsOfType(twitterType_);
}

void TwitterPageController::fetchTweetsOfType(int type) { fetch(type, false); }

void TwitterPageController::fetch(int type, bool afterRenewal) {
  if (reachedBottom_) return;
  // Loading a further page counts as a new load and may renew the credentials once more. A reload
  // has already reset the flag, and the retry after a renewal must keep it, or renewing could
  // repeat without end.
  if (!afterRenewal && !reloading_) renewedThisLoad_ = false;
  // Without a connection or an account the load ends with no alert, and the tweets already in the
  // list stay.
  if (!KTService::hasConnection() || !twitterAccount_) {
    doneLoadingTableViewData();
    return;
  }
  // Stays set until doneLoadingTableViewData and keeps further scrolling from sending the same
  // page request again.
  requesting_ = true;
  const std::string path = type == 1 ? kUserTimelinePath : kSearchPath;
  auto request = platform::SocialRequest::requestForTwitter(
      platform::SocialRequestMethod::GET, KTTwitterSettings::apiBaseURL() + path,
      requestParameters(type, type == 1 ? username_ : hashtag_, max_id_));
  request->setAccount(*twitterAccount_);
  // Held weakly, so a pending request does not keep a closed page alive; lock then gives null and
  // the answer is dropped.
  std::weak_ptr<TwitterPageController> weak = std::static_pointer_cast<TwitterPageController>(shared_from_this());
  const int generation = generation_;
  request->performRequestWithHandler([weak, type, generation](const std::optional<std::string>& data,
                                                              const platform::URLResponse&, const platform::Error*) {
    if (!data) {
      // The handler touches no member of the page itself. The alert, the flags and the generation
      // check are left to the main thread, where the page's state is changed.
      platform::dispatchMain([weak, generation] {
        auto self = weak.lock();
        if (!self || self->generation_ != generation) return;
        self->displayTwitterErrorWithTitleMessage(self->errorTitle_, self->errorMsg_);
        self->doneLoadingTableViewData();
      });
      return;
    }
    // Read here, off the main thread; only the result goes over.
    auto reply = std::make_shared<TwitterTimelineReply>(TwitterTimelineReply::read(*data, type));
    platform::dispatchMain([weak, type, generation, reply] {
      auto self = weak.lock();
      if (!self || self->generation_ != generation) return;
      self->handleReply(type, *reply);
    });
  });
}

std::string TwitterPageController::errorTitleForPage() const {
  return platform::stringWithObjectFormat("%@: %@", {errorTitle_, pageName()});
}

// Runs on the main thread for an answer of the current generation. Each path ends the load through
// doneLoadingTableViewData, except the renewal, which leaves it open for the retry.
void TwitterPageController::handleReply(int type, const TwitterTimelineReply& reply) {
  using Kind = TwitterTimelineReply::Kind;
  switch (reply.kind) {
    // Ends without an alert and leaves the list, max_id_ and reachedBottom_ alone, so a later
    // scroll can ask for the same page.
    case Kind::Unreadable:
      doneLoadingTableViewData();
      return;
    case Kind::Error:
      displayTwitterErrorWithTitleMessage(errorTitleForPage(), reply.error);
      doneLoadingTableViewData();
      return;
    case Kind::Errors: {
      const std::string message = platform::stringWithObjectFormat("Code %@: %@", {reply.code, reply.message});
      // Renewed credentials that Twitter still refuses would renew again without end: once per load.
      if (reply.asksForRenewal && !renewedThisLoad_ &&
          platform::Application::sharedApplication().systemMajorVersion() >= 6) {
        // The load is still under way after this return: requesting_ stays set, so scrolling
        // starts no second request while the credentials are renewed.
        renewCredentialsThenFetch(type, reply.code, reply.message);
        return;
      }
      displayTwitterErrorWithTitleMessage(errorTitleForPage(), message);
      doneLoadingTableViewData();
      return;
    }
    case Kind::Tweets:
      break;
  }
  // Cleared only now that a readable reply is here, so a refresh that fails keeps the old rows.
  // For a further page reloading_ is false and the tweets are added at the end.
  if (reloading_) timeline_tweets_.clear();
  const platform::Date now = platform::Date::now();
  size_t added = 0;
  for (const auto& tweet : reply.tweets) {
    // Elements without a usable id are skipped and not counted. The shared now makes the ages of
    // one page agree with each other.
    if (auto object = TwitterObject::layoutWithUserTweet(tweet, now)) {
      timeline_tweets_.push_back(std::move(*object));
      ++added;
    }
  }
  if (added > 0) {
    // The last row is taken as the oldest tweet, and the next request starts below it. A page that
    // added nothing marks the bottom instead, which stops paging and removes the loading row until
    // the next reload.
    max_id_ = timeline_tweets_.back().tweet_id;
  } else {
    reachedBottom_ = true;
  }
  doneLoadingTableViewData();
}

void TwitterPageController::renewCredentialsThenFetch(int type, const std::string& code, const std::string& message) {
  // Set before the request goes out, so a second refusal in the same load ends in an alert in
  // handleReply rather than in another renewal.
  renewedThisLoad_ = true;
  std::weak_ptr<TwitterPageController> weak = std::static_pointer_cast<TwitterPageController>(shared_from_this());
  const int generation = generation_;
  const std::string alertMessage = platform::stringWithObjectFormat("Code %@: %@", {code, message});
  auto store = platform::AccountStore::create();
  store->renewCredentialsForAccount(
      *twitterAccount_, [weak, type, generation, alertMessage, store](platform::AccountCredentialRenewResult result,
                                                                       const platform::Error*) {
        // The answer comes on the store's own thread: the new request and its flags belong to the main one.
        platform::dispatchMain([weak, type, generation, alertMessage, result] {
          auto self = weak.lock();
          if (!self || self->generation_ != generation) return;
          if (result == platform::AccountCredentialRenewResult::Renewed) {
            // Asks for the same page again, since max_id_ has not changed. Passing true keeps
            // renewedThisLoad_ set.
            self->fetch(type, true);
          } else {
            self->displayTwitterErrorWithTitleMessage(self->errorTitleForPage(), alertMessage);
            self->doneLoadingTableViewData();
          }
        });
      });
}

// The common end of a load, whether it brought tweets or failed. The flags are cleared even when
// there is no table yet, so a later load is not blocked.
void TwitterPageController::doneLoadingTableViewData() {
  reloading_ = false;
  requesting_ = false;
  if (!tableView_) return;
  tableView_->reloadData();
  tableView_->setNeedsDisplay();
  if (refreshHeaderView_) refreshHeaderView_->finishRefreshing(*tableView_);
  tableView_->setContentInset({0, 0, kBottomInset, 0});
}

void TwitterPageController::displayTwitterErrorWithTitleMessage(const std::string& title, const std::string& message) {
  auto owner = owner_.lock();
  // The owner's flag allows one alert at a time; while it is set, further messages are dropped and
  // not queued. A page without an owner still shows its alert, only with no delegate.
  if (owner && owner->isAlertShowing()) return;
  std::weak_ptr<platform::AlertViewDelegate> delegate;
  if (owner) delegate = std::static_pointer_cast<platform::AlertViewDelegate>(owner);
  errorAlert_ = platform::AlertView::create(title, message, delegate, platform::localizedString("OK"));
  errorAlert_->show();
  if (owner) owner->setIsAlertShowing(true);
}

// With 20 tweets there are 21 rows while more may come, the last being the loading row, and 20
// once the bottom is reached. An empty list has one row for the "no tweets" text.
int TwitterPageController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
  if (timeline_tweets_.empty()) return 1;
  return static_cast<int>(timeline_tweets_.size()) + (reachedBottom_ ? 0 : 1);
}

// Serves both the display of a row and the measuring of its height, so the two agree. The row must
// be below the number of tweets, as at throws otherwise.
std::shared_ptr<platform::TableViewCell> TwitterPageController::tweetCellForRow(platform::TableView& table, size_t row) {
  auto cell = std::dynamic_pointer_cast<TwitterTableCell>(
      table.dequeueReusableCellWithIdentifier(TwitterTableCell::kReuseIdentifier));
  if (!cell) cell = TwitterTableCell::create(view()->bounds().size.width);
  cell->layoutWithTwitterObject(timeline_tweets_.at(row));
  cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Default);
  cell->setUserInteractionEnabled(true);
  return cell;
}

std::shared_ptr<platform::TableViewCell> TwitterPageController::tableViewCellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  auto theme = KTThemeManager::sharedManager().currentTheme();
  const size_t row = static_cast<size_t>(path.row);
  // Uses the same order of cases as the row count and the row height: empty list, tweet, loading
  // row. The three methods have to change together, or rows and heights no longer match.
  if (timeline_tweets_.empty()) {
    auto cell = platform::TableViewCell::create(platform::TableViewCellStyle::Default, "NoTweetsCell");
    cell->textLabel()->setText(platform::localizedString("NO_TWEETS"));
    cell->textLabel()->setTextAlignment(platform::TextAlignment::Center);
    cell->textLabel()->setFont(platform::Font::systemFontOfSize(15));
    if (auto c = theme->text_sub1()) cell->textLabel()->setTextColor(*c);
    cell->setBackgroundColor(platform::Color::clearColor());
    cell->contentView()->setBackgroundColor(platform::Color::clearColor());
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->setUserInteractionEnabled(false);
    return cell;
  }
  if (row < timeline_tweets_.size()) return tweetCellForRow(table, row);
  auto cell = table.dequeueReusableCellWithIdentifier(kLoadingCellIdentifier);
  if (!cell) {
    cell = platform::TableViewCell::create(platform::TableViewCellStyle::Default, kLoadingCellIdentifier);
    cell->setFrame({0, 0, view()->bounds().size.width, kLoadingRowHeight});
    auto spinner = platform::ActivityIndicatorView::createWithStyle(platform::ActivityIndicatorViewStyle::Gray);
    const platform::Rect f = spinner->frame();
    // Centers the spinner: in a cell 320 wide, one 20 wide starts at 150. The flexible side
    // margins keep it centered when the width changes.
    spinner->setFrame({(cell->bounds().size.width - f.size.width) / 2, (kLoadingRowHeight - f.size.height) / 2,
                       f.size.width, f.size.height});
    spinner->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin | platform::Autoresizing::FlexibleRightMargin);
    spinner->startAnimating();
    cell->contentView()->addSubview(spinner);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  }
  // Set outside the creation block, so a reused loading cell also takes the current theme's color.
  if (auto c = theme->app_bgd()) cell->contentView()->setBackgroundColor(*c);
  return cell;
}

std::optional<double> TwitterPageController::tableViewHeightForRowAtIndexPath(platform::TableView& table,
                                                                             const platform::IndexPath& path) {
  if (timeline_tweets_.empty()) return kNoTweetsRowHeight;
  const size_t row = static_cast<size_t>(path.row);
  if (row >= timeline_tweets_.size()) return kLoadingRowHeight;
  // The height is known only after a cell has been laid out with the tweet, so each question about
  // a tweet row's height costs a full layout.
  return tweetCellForRow(table, row)->frame().size.height;
}

void TwitterPageController::tableViewDidSelectRowAtIndexPath(platform::TableView& table,
                                                             const platform::IndexPath& path) {
  table.deselectRowAtIndexPathAnimated(path, false);
  const size_t row = static_cast<size_t>(path.row);
  // The loading row's index equals the number of tweets, so a tap on it opens nothing.
  if (row < timeline_tweets_.size()) showTweetAtIndex(row);
}

void TwitterPageController::showTweetAtIndex(size_t index) {
  if (index >= timeline_tweets_.size() || !isViewLoaded()) return;
  // The card is created at the first tap and reused afterwards, with its frame and content set
  // again for each tweet.
  if (!tweetView_) tweetView_ = TweetView::create();
  const double height = platform::Screen::mainScreen().bounds().size.height + 100;
  tweetView_->setFrame({0, 0, view()->bounds().size.width, height});
  // Made transparent before it is added to a view, so it fades in over a quarter second. The
  // animation holds its own pointer to the card.
  tweetView_->setAlpha(0);
  auto card = tweetView_;
  platform::View::animateWithDuration(0.25, [card] { card->setAlpha(1); });
  tweetView_->layoutWithTwitterObject(timeline_tweets_.at(index));
  // A tablet puts the card into the parent view, a phone into the window above the page's own
  // view. When that view or window is missing, the card is prepared but not added.
  if (KTDevice::isPad()) {
    if (auto parent = parentView_.lock()) parent->addSubview(tweetView_);
  } else if (auto window = view()->window()) {
    window->insertSubviewAtIndex(tweetView_, 999);
  }
}

void TwitterPageController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  if (refreshHeaderView_) refreshHeaderView_->scrollViewDidScroll(scrollView);
  const double offset = scrollView.contentOffset().y;
  // Only a person's scroll pages on, and only past a page that brought tweets: a table that settles by
  // itself after a failed load must not ask again and again.
  const bool byPerson = scrollView.isDragging() || scrollView.isDecelerating();
  // With content 1000 high and a table 400 high, this holds from offset 600 on. Content shorter
  // than the table would also meet it during a pull to refresh, which is why negative offsets are
  // excluded.
  if (byPerson && max_id_ && offset >= 0 && offset + scrollView.bounds().size.height >= scrollView.contentSize().height &&
      !requesting_ && !reachedBottom_) {
    fetchTweetsOfType(twitterType_);
  }
}

void TwitterPageController::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool) {
  if (refreshHeaderView_) refreshHeaderView_->scrollViewDidEndDragging(scrollView);
}

void TwitterPageController::pullToRefreshHeaderDidTriggerRefresh(platform::PullToRefreshHeader&) {
  reloadTableViewDataSource();
}

std::optional<platform::Date> TwitterPageController::pullToRefreshHeaderDataSourceLastUpdated(
    platform::PullToRefreshHeader&) {
  return platform::Date::now();
}

}  // namespace kestroval
