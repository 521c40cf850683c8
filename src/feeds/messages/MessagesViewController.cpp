/*
 * Shows the stored messages of one inbox in a table and lets the person filter them, refresh them
 * and open one. The rows come from the database through SQLManager into messages_; the poller's
 * notice is merely the signal to read them again, so no reply text passes through this code.
 * reloading_ ties the parts together: while it is true the refresh header reports loading and the
 * no-messages texts are held back, and endLoading clears it before reading again. loadView builds
 * the views that viewDidLoad fills and applyTheme colours, so it has to run first.
 */
#include "feeds/messages/MessagesViewController.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "data/DataController.h"
#include "data/SQLManager.h"
#include "feeds/messages/MessageDetailsViewController.h"
#include "feeds/messages/MessageTableCell.h"
#include "feeds/messages/MessagesUpdateManager.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "ui/HeldPersonalData.h"
#include "ui/KTTheme.h"

namespace kestroval {

namespace {

// Room for both no-messages lines: the lower one starts at 68 and is 40 high, so it ends at 108.
constexpr double kMessagesFooterHeight = 150;
constexpr double kHeaderTextX = 12;
constexpr double kHeaderTextGap = 6;

std::shared_ptr<platform::Label> messagesScreenLabel(const platform::Rect& frame, double size, bool bold) {
  auto label = platform::Label::create(frame);
  label->setFont(platform::Font::fontWithName(bold ? "HelveticaNeue-Bold" : "HelveticaNeue", size));
  label->setBackgroundColor(platform::Color::clearColor());
  label->setShadowOffset(platform::Size(0, 1));
  return label;
}

}  // namespace

// std::make_shared cannot reach the protected constructor, hence the plain new. A shared_ptr has
// to own the screen because loadView and viewDidLoad call shared_from_this.
std::shared_ptr<MessagesViewController> MessagesViewController::create() {
  return std::shared_ptr<MessagesViewController>(new MessagesViewController());
}

// The header and the table may outlive the screen through other owners, so it is taken out of
// both. The checks are for a screen whose view was not loaded and which has neither.
MessagesViewController::~MessagesViewController() {
  observer_.reset();
  if (refreshHeaderView_) refreshHeaderView_->setDelegate({});
  if (messagesTable_) {
    messagesTable_->setDelegate({});
    messagesTable_->setDataSource({});
  }
}

// Notes just that a message was asked for; its id is read from the launch parameters when the
// inbox's notice arrives. viewDidLoad chooses its way of fetching by this flag, so this has to run
// before it.
void MessagesViewController::setupWithParameters(const KTParameters& parameters) {
  ModularViewController::setupWithParameters(parameters);
  shouldInstantLaunchMessage_ = parameters.contains("m");
}

void MessagesViewController::loadView() {
  ModularViewController::loadView();
  const platform::Rect b = view()->bounds();
  // The button actions below capture the weak pointer: the screen owns the buttons, and a strong
  // pointer in them would close a cycle that keeps the screen alive.
  auto self = std::static_pointer_cast<MessagesViewController>(shared_from_this());
  std::weak_ptr<MessagesViewController> weak = self;

  messagesTable_ = platform::TableView::create(platform::Rect(0, kHeaderHeight, b.size.width, b.size.height - kHeaderHeight));
  messagesTable_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  messagesTable_->setDataSource(self);
  messagesTable_->setDelegate(self);
  messagesTable_->setBackgroundColor(platform::Color::clearColor());
  view()->addSubview(messagesTable_);

  // The header bar: the filter's name and unread count on the left, All and Unread on the right.
  headerBgd_ = platform::View::create(platform::Rect(0, 0, b.size.width, kHeaderHeight));
  headerBgd_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  view()->addSubview(headerBgd_);
  messageCategoryLabel_ = messagesScreenLabel(platform::Rect(kHeaderTextX, 0, 120, kHeaderHeight), 16, true);
  messageCategoryLabel_->setNumberOfLines(1);
  headerBgd_->addSubview(messageCategoryLabel_);
  unreadMessageCountLabel_ = messagesScreenLabel(platform::Rect(kHeaderTextX + 120, 0, 60, kHeaderHeight), 14, false);
  headerBgd_->addSubview(unreadMessageCountLabel_);
  // The buttons are placed from the right edge: in a view 320 wide All starts at 320 - 2 * 74 =
  // 172 and Unread at 246, with the dividers one point before them at 171 and 245. The flexible
  // left margin keeps them at that edge when the width changes.
  const double right = b.size.width;
  auto filterButton = [&](double x, int tag) {
    auto button = platform::Button::create(platform::Rect(x, 0, kFilterButtonWidth, kHeaderHeight));
    button->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
    button->setTag(tag);
    button->titleLabel()->setFont(platform::Font::fontWithName("HelveticaNeue-Bold", 13));
    button->titleLabel()->setShadowOffset(platform::Size(0, 1));
    button->addTargetActionForControlEvents(
        [weak](platform::Control& sender) {
          auto s = weak.lock();
          if (auto* pressed = dynamic_cast<platform::Button*>(&sender); s && pressed) s->toggle(*pressed);
        },
        platform::ControlEvents::TouchUpInside);
    headerBgd_->addSubview(button);
    return button;
  };
  allButton_ = filterButton(right - 2 * kFilterButtonWidth, kAllTag);
  unreadButton_ = filterButton(right - kFilterButtonWidth, kUnreadTag);
  auto divider = [&](double x) {
    auto line = platform::View::create(platform::Rect(x, 8, 1, kHeaderHeight - 16));
    line->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
    headerBgd_->addSubview(line);
    return line;
  };
  leftDividerBorder_ = divider(right - 2 * kFilterButtonWidth - 1);
  rightDividerBorder_ = divider(right - kFilterButtonWidth);
  headerBottomBorder_ = platform::View::create(platform::Rect(0, kHeaderHeight - 1, b.size.width, 1));
  headerBottomBorder_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  headerBgd_->addSubview(headerBottomBorder_);

  // Below the rows: the end-of-list mark, or the no-messages texts.
  footerView_ = platform::View::create(platform::Rect(0, 0, b.size.width, kMessagesFooterHeight));
  footerView_->setBackgroundColor(platform::Color::clearColor());
  tableFooterIcon_ = platform::ImageView::create(platform::Rect((b.size.width - 24) / 2, 14, 24, 24));
  tableFooterIcon_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin | platform::Autoresizing::FlexibleRightMargin);
  tableFooterIcon_->setImage(platform::Image::imageNamed("end-of-message"));
  footerView_->addSubview(tableFooterIcon_);
  noMessagesView_ = platform::View::create(footerView_->bounds());
  noMessagesView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  noMessagesView_->setBackgroundColor(platform::Color::clearColor());
  noMessagesLabel_ = messagesScreenLabel(platform::Rect(20, 40, b.size.width - 40, kNoMessagesTitleHeight), 18, true);
  noMessagesTextLabel_ = messagesScreenLabel(platform::Rect(20, 68, b.size.width - 40, 40), 14, false);
  for (const auto& label : {noMessagesLabel_, noMessagesTextLabel_}) {
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setNumberOfLines(2);
    label->setShadowOffset(platform::Size(0, 0));
    label->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
    noMessagesView_->addSubview(label);
  }
  messagesTable_->setTableFooterView(footerView_);
}

void MessagesViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  noMessagesLabel_->setText(platform::localizedString("NO_MESSAGES"));
  noMessagesTextLabel_->setText(platform::localizedString("NO_MESSAGES_TXT"));
  footerView_->addSubview(noMessagesView_);
  // Hidden until the loading ends, because only then does setNoMessagesVisibility decide whether
  // the inbox is empty.
  noMessagesView_->setHidden(true);
  allButton_->setTitleForState(platform::localizedString("ALL"), platform::ControlState::Normal);
  allButton_->setTitleForState(platform::localizedString("ALL"), platform::ControlState::Selected);
  unreadButton_->setTitleForState(platform::localizedString("UNREAD"), platform::ControlState::Normal);
  unreadButton_->setTitleForState(platform::localizedString("UNREAD"), platform::ControlState::Selected);
  messageCategoryLabel_->setText(platform::localizedString("ALL_MESSAGES"));
  // The same state that toggle leaves for All: the chosen button is selected and also disabled, so
  // it cannot be pressed twice.
  allButton_->setSelected(true);
  allButton_->setEnabled(false);

  auto params = launchParams();
  inboxID_ = params.contains("i") ? params.at("i") : "";
  std::weak_ptr<MessagesViewController> weak = std::static_pointer_cast<MessagesViewController>(shared_from_this());
  // Registered before the poller is asked, so that a quick notice is not missed, and after
  // inboxID_ is set, because requestDidFinish compares the notice with it.
  observer_ = platform::NotificationCenter::defaultCenter().addObserver(
      MessagesDidUpdateNotification, nullptr, [weak](const platform::Notification& notification) {
        if (auto self = weak.lock()) self->requestDidFinish(notification.userInfo());
      });
  // Has to be true before getFilteredMessages runs below, which would otherwise show the
  // no-messages texts over an inbox that is still being fetched.
  reloading_ = true;
  // With a message to open, the guide's updater is started and its poller looked up afterwards; no
  // request for the single inbox is sent from here. Otherwise the poller already there is asked
  // for this inbox alone. Either way messageUpdater_ can be null, which the last step of this
  // method deals with.
  if (shouldInstantLaunchMessage_) {
    DataController::sharedDataController().startMessageUpdater();
    messageUpdater_ = MessagesUpdateManager::currentGuidePoller();
  } else {
    messageUpdater_ = MessagesUpdateManager::currentGuidePoller();
    if (messageUpdater_) messageUpdater_->sendMessageRequestForInbox(inboxID_);
  }

  // The header lies above the first row and reaches one point into it: for a table 436 high it
  // spans from -436 to 1. As a subview of the table it moves with the rows and comes into sight
  // when they are pulled down.
  const double tableHeight = messagesTable_->bounds().size.height;
  refreshHeaderView_ = platform::PullToRefreshHeader::create(
      platform::Rect(0, -tableHeight, view()->bounds().size.width, tableHeight + 1));
  refreshHeaderView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  refreshHeaderView_->setDelegate(std::static_pointer_cast<MessagesViewController>(shared_from_this()));
  messagesTable_->addSubview(refreshHeaderView_);
  refreshHeaderView_->refreshLastUpdatedDate();
  refreshHeaderView_->setState(platform::PullRefreshState::Loading);
  getFilteredMessages();
  // The loading header stays in view above the first row until the loading ends; the table starts below
  // the bar, so the navigation controller leaves its insets to the header.
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto inset = messagesTable_->contentInset();
  inset.top = platform::PullToRefreshHeader::kLoadingInset;
  messagesTable_->setContentInset(inset);
  messagesTable_->setContentOffset(platform::Point(0, -platform::PullToRefreshHeader::kLoadingInset));
  messagesTable_->setScrollsToTop(true);
  messagesTable_->reloadData();
  // Nothing will answer for a guide without a poller (its menu lists no inbox): no spinner for ever.
  if (!messageUpdater_) endLoading();
}

// Opening a message marks it as read without reloading the table, so the rows and the unread count
// are brought up to date here on the way back. Under the Unread filter the opened message leaves
// the list at this point.
void MessagesViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  if (!messagesTable_) return;
  getFilteredMessages();
  messagesTable_->reloadData();
}

// A colour missing from the theme leaves the present one in place. The shadow of the two header
// labels differs: it is passed on even when the theme has none.
void MessagesViewController::applyTheme(const KTTheme& theme) {
  if (auto c = theme.app_bgd()) view()->setBackgroundColor(*c);
  auto shadow = theme.header_text_shadow();
  if (auto c = theme.header_text_main()) messageCategoryLabel_->setTextColor(*c);
  if (auto c = theme.header_text_sub()) unreadMessageCountLabel_->setTextColor(*c);
  messageCategoryLabel_->setShadowColor(shadow);
  unreadMessageCountLabel_->setShadowColor(shadow);
  for (const auto& button : {allButton_, unreadButton_}) {
    if (auto c = theme.header_text_sub()) {
      button->setTitleColorForState(*c, platform::ControlState::Normal);
      button->setTitleColorForState(*c, platform::ControlState::Disabled);
    }
    // The chosen button is selected and disabled at once, so the combined state gets the main
    // colour too, not just Selected.
    if (auto c = theme.header_text_main()) {
      button->setTitleColorForState(*c, platform::ControlState::Selected);
      button->setTitleColorForState(*c, platform::ControlState::Highlighted);
      button->setTitleColorForState(*c, platform::ControlState::Selected | platform::ControlState::Disabled);
    }
    if (shadow) {
      for (unsigned state : {platform::ControlState::Normal, platform::ControlState::Selected,
                             platform::ControlState::Highlighted})
        button->setTitleShadowColorForState(*shadow, state);
    }
  }
  for (const auto& line : {headerBottomBorder_, leftDividerBorder_, rightDividerBorder_})
    if (auto c = theme.header_keyline()) line->setBackgroundColor(*c);
  if (auto c = theme.header_bgd_transparent()) headerBgd_->setBackgroundColor(*c);
  if (auto c = theme.text_main()) noMessagesLabel_->setTextColor(*c);
  if (auto c = theme.text_sub1()) noMessagesTextLabel_->setTextColor(*c);
}

// The Unread button's selection is the record of the filter; there is no separate field. Before
// the button exists the answer is true, which matches the filter that viewDidLoad starts with.
bool MessagesViewController::showsAll() const { return !unreadButton_ || !unreadButton_->isSelected(); }

// Serves both filter buttons and ignores senders with another tag. The selection has to change
// before getFilteredMessages, which picks its query through showsAll. Pressing Unread (tag 2)
// makes all false: the count hides, Unread becomes selected and disabled, and All can be pressed
// again.
void MessagesViewController::toggle(platform::Button& sender) {
  const int tag = sender.tag();
  if (tag != kAllTag && tag != kUnreadTag) return;
  const bool all = tag == kAllTag;
  messageCategoryLabel_->setText(platform::localizedString(all ? "ALL_MESSAGES" : "ALL_UNREAD"));
  unreadMessageCountLabel_->setHidden(!all);
  allButton_->setSelected(all);
  allButton_->setEnabled(!all);
  unreadButton_->setSelected(!all);
  unreadButton_->setEnabled(all);
  getFilteredMessages();
  messagesTable_->reloadData();
}

void MessagesViewController::layoutHeaderTexts() {
  if (!messageCategoryLabel_ || !allButton_) return;
  // The filter's name takes the room it needs up to the All button, the count follows it: "Unread
  // Messages" reads whole where a fixed width cut it.
  const double room = std::max(0.0, allButton_->frame().origin.x - kHeaderTextGap - kHeaderTextX);
  // A hidden or empty count takes no room. With All starting at 172, room is 172 - 6 - 12 = 154; a
  // count 30 wide takes 36 with its gap, so the name may be up to 118 wide. The count then runs
  // from 12 + 118 + 6 = 136 to 166, which leaves 6 points before the button.
  const bool counted = !unreadMessageCountLabel_->isHidden() && !unreadMessageCountLabel_->text().empty();
  const double countWidth = counted ? std::ceil(unreadMessageCountLabel_->sizeThatFits({room, kHeaderHeight}).width) : 0;
  const double besideCount = counted ? countWidth + kHeaderTextGap : 0;
  // Measuring against a width of 1000 gives the name's natural width, which is then cut to the
  // room left. Rounding up keeps a fractional width from clipping the text.
  const double nameWidth = std::min(std::ceil(messageCategoryLabel_->sizeThatFits({1000, kHeaderHeight}).width),
                                    std::max(0.0, room - besideCount));
  messageCategoryLabel_->setFrame(platform::Rect(kHeaderTextX, 0, nameWidth, kHeaderHeight));
  unreadMessageCountLabel_->setFrame(
      platform::Rect(kHeaderTextX + nameWidth + kHeaderTextGap, 0, countWidth, kHeaderHeight));
}

void MessagesViewController::viewWillLayoutSubviews() {
  // The All button moves with the right edge, so the room for the texts has to be worked out again
  // when the view is laid out.
  ModularViewController::viewWillLayoutSubviews();
  layoutHeaderTexts();
}

// Fills messages_ for the chosen filter but leaves the table alone: the caller has to call
// reloadData afterwards, or the rows no longer match the list. The count is read under All only,
// since toggle hides it under Unread.
void MessagesViewController::getFilteredMessages() {
  auto& sql = SQLManager::sharedSQLManager();
  if (showsAll()) {
    // No count at all rather than a count of none while the messages cannot be read.
    unreadMessageCountLabel_->setText(
        HeldPersonalData::held() ? std::string()
                                 : platform::stringWithFormat("(%d)", sql.getUnreadMessageCountForInbox(inboxID_)));
    messages_ = sql.getMessagesForInbox(inboxID_);
  } else {
    messages_ = sql.getUnreadMessagesForInbox(inboxID_);
  }
  // The count may have become wider or narrower, for example from "(9)" to "(10)", so the header
  // texts are placed again.
  layoutHeaderTexts();
  if (!reloading_) setNoMessagesVisibility();
}

// The end-of-list icon and the no-messages texts exclude each other: a single message is enough to
// show the icon and hide the texts.
void MessagesViewController::setNoMessagesVisibility() {
  noMessagesView_->setHidden(!messages_.empty());
  tableFooterIcon_->setHidden(messages_.empty());
  // Messages that cannot be read are not "no messages": the screen says why, in the room of both lines.
  const bool held = messages_.empty() && HeldPersonalData::held();
  // The held sentence takes the place of both lines: the title starts at 40 and the second line
  // ends at 68 + 40 = 108, a span of 68. A line count of 0 lifts the limit for it, and 2 is put
  // back when the ordinary title returns.
  HeldPersonalData::titleEmptyList(*noMessagesLabel_, held, HeldPersonalData::Kind::Messages, "NO_MESSAGES",
                                   kNoMessagesTitleHeight, kHeldMessagesTextHeight);
  noMessagesLabel_->setNumberOfLines(held ? 0 : 2);
  noMessagesTextLabel_->setHidden(held);
}

// Ends the loading after a notice as well as without a poller. reloading_ has to be cleared first,
// or getFilteredMessages would skip the empty state. The refresh header is used unchecked, so this
// must not run before viewDidLoad has made it.
void MessagesViewController::endLoading() {
  reloading_ = false;
  getFilteredMessages();
  messagesTable_->reloadData();
  refreshHeaderView_->finishRefreshing(*messagesTable_);
}

// Notices for the guide's other inboxes arrive here too and are dropped. The "failed" mark is not
// looked at: the stored messages are shown either way, and the message to launch is sought among
// them.
void MessagesViewController::requestDidFinish(const platform::Value& userInfo) {
  if (!userInfo.is_object() || platform::stringForKey(userInfo, "inbox") != inboxID_) return;
  endLoading();
  if (!shouldInstantLaunchMessage_) return;
  // Cleared before the search, so that a later notice does not start the launch again, even when
  // the id was not found this time.
  shouldInstantLaunchMessage_ = false;
  auto params = launchParams();
  const int64_t wanted = params.contains("m") ? platform::integerValue(platform::Value(params.at("m"))) : 0;
  for (size_t i = 0; i < messages_.size(); ++i) {
    if (messages_[i].id != wanted) continue;
    std::weak_ptr<MessagesViewController> weak = std::static_pointer_cast<MessagesViewController>(shared_from_this());
    // The screen may be closed during the delay, hence the weak pointer; messageClickedWithIndex
    // checks the index against the list as it is by then.
    platform::dispatchMainAfter(kInstantLaunchDelay, [weak, i] {
      if (auto self = weak.lock()) self->messageClickedWithIndex(i);
    });
    removeInstaLaunchMessageParam();
    break;
  }
}

void MessagesViewController::removeInstaLaunchMessageParam() {
  auto params = launchParams();
  params.erase("m");
  setLaunchParams(params);
}

// Serves both a tap and the instant launch. An index outside the list does nothing, which also
// covers a negative row, since the cast to size_t turns it into a very large number.
void MessagesViewController::messageClickedWithIndex(size_t index) {
  if (index >= messages_.size()) return;
  const KTMessage message = messages_[index];
  // The read status is stored before the badge is redrawn, so that the new unread count can leave
  // this message out.
  SQLManager::sharedSQLManager().setMessageWithReadStatus(message, 1);
  MessagesUpdateManager::updateMessagesMenuItemBadgeForInbox(inboxID_);
  auto details = MessageDetailsViewController::create();
  details->setMessage(message);
  details->setupWithParameters({});
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(details, true);
  if (messagesTable_) {
    if (auto selected = messagesTable_->indexPathForSelectedRow()) messagesTable_->deselectRowAtIndexPathAnimated(*selected, false);
  }
}

int MessagesViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
  return static_cast<int>(messages_.size());
}

std::shared_ptr<platform::TableViewCell> MessagesViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<MessageTableCell>(
      table.dequeueReusableCellWithIdentifier(MessageTableCell::kReuseIdentifier));
  if (!cell) cell = MessageTableCell::create(table.bounds().size.width);
  // A row beyond the list still gets a cell, because the table needs one back, but no message is
  // laid out in it.
  if (path.row >= 0 && static_cast<size_t>(path.row) < messages_.size()) cell->layoutWithMessage(messages_[path.row]);
  return cell;
}

std::optional<double> MessagesViewController::tableViewHeightForRowAtIndexPath(platform::TableView&,
                                                                              const platform::IndexPath&) {
  return MessageTableCell::kRowHeight;
}

void MessagesViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) {
  messageClickedWithIndex(static_cast<size_t>(path.row));
}

// The header follows the pull through the table's scroll events, passed on here and at the end of
// a drag. Such an event can come before viewDidLoad has made the header, hence the checks.
void MessagesViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  if (refreshHeaderView_) refreshHeaderView_->scrollViewDidScroll(scrollView);
}

void MessagesViewController::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool) {
  if (refreshHeaderView_) refreshHeaderView_->scrollViewDidEndDragging(scrollView);
}

void MessagesViewController::pullToRefreshHeaderDidTriggerRefresh(platform::PullToRefreshHeader&) {
  if (!messageUpdater_) {
    // Nothing to ask: the header springs back on the next turn instead of spinning for ever.
    std::weak_ptr<MessagesViewController> weak = std::static_pointer_cast<MessagesViewController>(shared_from_this());
    platform::dispatchMain([weak] {
      if (auto self = weak.lock()) self->endLoading();
    });
    return;
  }
  // Stays true until the notice for this inbox arrives and requestDidFinish ends the loading.
  reloading_ = true;
  auto params = launchParams();
  messageUpdater_->sendMessageRequestForInbox(params.contains("i") ? params.at("i") : inboxID_);
}

bool MessagesViewController::pullToRefreshHeaderDataSourceIsLoading(platform::PullToRefreshHeader&) {
  return reloading_;
}

std::optional<platform::Date> MessagesViewController::pullToRefreshHeaderDataSourceLastUpdated(
    platform::PullToRefreshHeader&) {
  // No time of the last fetch is kept here, so the header gets the moment at which it asks.
  return platform::Date::now();
}

}  // namespace kestroval
