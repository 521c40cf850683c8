#pragma once
// One page of the Twitter module: the newest tweets of a hash tag (Twitter's search) or of an account (its
// user timeline), 15 a request, signed with a device account. Older tweets load when the list is scrolled
// to its end (max_id paging with 64-bit ids), a pull reloads from the top, Twitter's errors show one alert
// at a time through the module screen, and an account whose credentials Twitter refuses (codes 215 and 89)
// is renewed once per load before the alert. A tapped tweet opens its card. Replies arrive on other
// threads; everything they change is changed on the main thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "feeds/twitter/TwitterObject.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/PullToRefreshHeader.h"
#include "platform/kit/TableView.h"
#include "platform/kit/ViewController.h"
#include "platform/social/AccountStore.h"
#include "platform/social/SocialRequest.h"

namespace kestroval {

class TweetView;
class TwitterViewController;
struct TwitterTimelineReply;

class TwitterPageController : public platform::ViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public platform::PullToRefreshHeaderDelegate {
 public:
  static constexpr const char* kCount = "15";
  static constexpr double kBottomInset = 45;
  static constexpr double kLoadingRowHeight = 44;
  static constexpr double kNoTweetsRowHeight = 60;
  static constexpr const char* kLoadingCellIdentifier = "LoadingCell";
  static constexpr const char* kSearchPath = "/1.1/search/tweets.json";
  static constexpr const char* kUserTimelinePath = "/1.1/statuses/user_timeline.json";

  // A name starting with "@" makes a user-timeline page, any other a search page; an empty name makes a
  // page without list, name and account.
  static std::shared_ptr<TwitterPageController> initWithHashTagWithTwitterAccount(
      const std::string& name, std::optional<platform::SocialAccount> account);
  ~TwitterPageController() override;

  int twitterType() const { return twitterType_; }
  const std::string& hashtag() const { return hashtag_; }
  const std::string& username() const { return username_; }
  // `username` for an account page, else `hashtag`.
  const std::string& pageName() const { return twitterType_ == 1 ? username_ : hashtag_; }
  const std::optional<platform::SocialAccount>& twitterAccount() const { return twitterAccount_; }
  const std::vector<TwitterObject>& timeline_tweets() const { return timeline_tweets_; }
  const std::optional<std::string>& max_id() const { return max_id_; }
  bool reloading() const { return reloading_; }
  bool requesting() const { return requesting_; }
  bool reachedBottom() const { return reachedBottom_; }
  std::shared_ptr<platform::AlertView> errorAlert() const { return errorAlert_; }
  std::shared_ptr<platform::TableView> tableView() const { return tableView_; }
  std::shared_ptr<platform::PullToRefreshHeader> refreshHeaderView() const { return refreshHeaderView_; }
  std::shared_ptr<TweetView> tweetView() const { return tweetView_; }

  std::shared_ptr<platform::View> parentView() const { return parentView_.lock(); }
  void setParentView(std::weak_ptr<platform::View> view) { parentView_ = std::move(view); }
  std::shared_ptr<TwitterViewController> twitterParentViewController() const { return owner_.lock(); }
  void setTwitterParentViewController(std::weak_ptr<TwitterViewController> owner) { owner_ = std::move(owner); }

  // The request's parameters for a page of this type and name, with "max_id" one below the last id.
  static platform::SocialRequest::Parameters requestParameters(int type, const std::string& name,
                                                               const std::optional<std::string>& maxId);
  // The id minus 1, as the next page's "max_id"; none for a text that is not a 64-bit id above 0.
  static std::optional<std::string> olderThan(const std::string& tweetId);

  void fetchTweetsOfType(int type);
  void reloadTableViewDataSource();
  void doneLoadingTableViewData();
  void displayTwitterErrorWithTitleMessage(const std::string& title, const std::string& message);
  // The page's tweet opened in its card, as a tap on its row does.
  void showTweetAtIndex(size_t index);

  void loadView() override;
  void viewDidLoad() override;

  int tableViewNumberOfRowsInSection(platform::TableView&, int) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                          const platform::IndexPath&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int) override { return 0; }
  void tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  void scrollViewDidScroll(platform::ScrollView&) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView&, bool) override;

  void pullToRefreshHeaderDidTriggerRefresh(platform::PullToRefreshHeader&) override;
  bool pullToRefreshHeaderDataSourceIsLoading(platform::PullToRefreshHeader&) override { return reloading_; }
  std::optional<platform::Date> pullToRefreshHeaderDataSourceLastUpdated(platform::PullToRefreshHeader&) override;

 protected:
  TwitterPageController() = default;

 private:
  void fetch(int type, bool afterRenewal);
  void handleReply(int type, const TwitterTimelineReply& reply);
  void renewCredentialsThenFetch(int type, const std::string& code, const std::string& message);
  std::string errorTitleForPage() const;
  std::shared_ptr<platform::TableViewCell> tweetCellForRow(platform::TableView& table, size_t row);

  int twitterType_ = 0;
  std::string hashtag_;
  std::string username_;
  std::optional<platform::SocialAccount> twitterAccount_;
  std::vector<TwitterObject> timeline_tweets_;
  std::optional<std::string> max_id_;
  bool reloading_ = false;
  bool requesting_ = false;
  bool reachedBottom_ = false;
  // A renewal of the credentials was asked for during this load: a second refusal shows the alert.
  bool renewedThisLoad_ = false;
  // Bumped by each load from the top: a late reply of an older load is dropped.
  int generation_ = 0;
  std::string errorTitle_;
  std::string errorMsg_;
  std::shared_ptr<platform::AlertView> errorAlert_;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::PullToRefreshHeader> refreshHeaderView_;
  std::shared_ptr<TweetView> tweetView_;
  std::weak_ptr<platform::View> parentView_;
  std::weak_ptr<TwitterViewController> owner_;
};

}  // namespace kestroval
