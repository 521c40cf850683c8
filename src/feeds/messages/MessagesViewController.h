#pragma once
// One inbox of the open guide: its messages newest first, All or Unread, with a pull to refresh. The
// screen opens loading (the header spinning over the stored messages) and asks the guide's poller for the
// inbox; the poller's notice for the inbox ends the loading, whether the fetch succeeded or failed. A
// guide without a poller has nothing to wait for, so the loading ends at once. Launched with "m", the
// message of that id opens by itself 0.5 s after the inbox's fetch has finished, once.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/ModularViewController.h"
#include "data/KTMessage.h"
#include "platform/kit/PullToRefreshHeader.h"
#include "platform/kit/TableView.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

class MessagesUpdateManager;

class MessagesViewController : public ModularViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public platform::PullToRefreshHeaderDelegate {
 public:
  static constexpr int kAllTag = 1;
  static constexpr int kUnreadTag = 2;
  static constexpr double kHeaderHeight = 44;
  static constexpr double kFilterButtonWidth = 74;
  static constexpr double kInstantLaunchDelay = 0.5;
  // The empty inbox's title, and the sentence that stands in the room of its two lines while the
  // person's messages cannot be read.
  static constexpr double kNoMessagesTitleHeight = 24;
  static constexpr double kHeldMessagesTextHeight = 68;

  static std::shared_ptr<MessagesViewController> create();
  ~MessagesViewController() override;

  void setupWithParameters(const KTParameters& parameters) override;
  void toggle(platform::Button& sender);
  void getFilteredMessages();
  void setNoMessagesVisibility();
  void requestDidFinish(const platform::Value& userInfo);
  void messageClickedWithIndex(size_t index);
  void removeInstaLaunchMessageParam();
  // The filter's name as wide as its text (within the room left of the filter buttons), its count after it.
  void layoutHeaderTexts();

  const std::string& inboxID() const { return inboxID_; }
  const std::vector<KTMessage>& messages() const { return messages_; }
  bool reloading() const { return reloading_; }
  bool shouldInstantLaunchMessage() const { return shouldInstantLaunchMessage_; }
  std::shared_ptr<MessagesUpdateManager> messageUpdater() const { return messageUpdater_; }
  std::shared_ptr<platform::TableView> messagesTable() const { return messagesTable_; }
  std::shared_ptr<platform::Button> allButton() const { return allButton_; }
  std::shared_ptr<platform::Button> unreadButton() const { return unreadButton_; }
  std::shared_ptr<platform::Label> messageCategoryLabel() const { return messageCategoryLabel_; }
  std::shared_ptr<platform::Label> unreadMessageCountLabel() const { return unreadMessageCountLabel_; }
  std::shared_ptr<platform::View> noMessagesView() const { return noMessagesView_; }
  std::shared_ptr<platform::Label> noMessagesLabel() const { return noMessagesLabel_; }
  std::shared_ptr<platform::Label> noMessagesTextLabel() const { return noMessagesTextLabel_; }
  std::shared_ptr<platform::ImageView> tableFooterIcon() const { return tableFooterIcon_; }
  std::shared_ptr<platform::PullToRefreshHeader> refreshHeaderView() const { return refreshHeaderView_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillLayoutSubviews() override;
  void applyTheme(const KTTheme& theme) override;
  bool canSwipeBodyToRevealContextMenu() const override { return true; }

  int tableViewNumberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                         const platform::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& table,
                                                        const platform::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

  void pullToRefreshHeaderDidTriggerRefresh(platform::PullToRefreshHeader& header) override;
  bool pullToRefreshHeaderDataSourceIsLoading(platform::PullToRefreshHeader& header) override;
  std::optional<platform::Date> pullToRefreshHeaderDataSourceLastUpdated(platform::PullToRefreshHeader& header) override;

 protected:
  MessagesViewController() = default;

 private:
  bool showsAll() const;
  // The loading is over without a reply to wait for (no poller): the header closes.
  void endLoading();

  std::string inboxID_;
  std::vector<KTMessage> messages_;
  std::shared_ptr<MessagesUpdateManager> messageUpdater_;
  bool shouldInstantLaunchMessage_ = false;
  bool reloading_ = false;
  std::shared_ptr<void> observer_;

  std::shared_ptr<platform::TableView> messagesTable_;
  std::shared_ptr<platform::Button> allButton_;
  std::shared_ptr<platform::Button> unreadButton_;
  std::shared_ptr<platform::Label> messageCategoryLabel_;
  std::shared_ptr<platform::Label> unreadMessageCountLabel_;
  std::shared_ptr<platform::View> noMessagesView_;
  std::shared_ptr<platform::Label> noMessagesLabel_;
  std::shared_ptr<platform::Label> noMessagesTextLabel_;
  std::shared_ptr<platform::View> footerView_;
  std::shared_ptr<platform::ImageView> tableFooterIcon_;
  std::shared_ptr<platform::View> headerBgd_;
  std::shared_ptr<platform::View> headerBottomBorder_;
  std::shared_ptr<platform::View> leftDividerBorder_;
  std::shared_ptr<platform::View> rightDividerBorder_;
  std::shared_ptr<platform::PullToRefreshHeader> refreshHeaderView_;
};

}  // namespace kestroval
