#include "feeds/messages/MessageDetailsViewController.h"

#include <nlohmann/json.hpp>

#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/SQLManager.h"
#include "feeds/messages/MessageTableCell.h"
#include "feeds/messages/MessagesUpdateManager.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/TextView.h"
#include "ui/KTControlAdditions.h"
#include "ui/KTDateUtils.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

constexpr double kMessageDetailsMargin = 10;
constexpr double kMessageDetailsAuthorRow = 64;
constexpr double kMessageDetailsBadgeSize = 44;

std::shared_ptr<platform::Label> messageDetailsLabel(const platform::Rect& frame, const char* font, double size) {
  auto label = platform::Label::create(frame);
  label->setFont(platform::Font::fontWithName(font, size));
  label->setBackgroundColor(platform::Color::clearColor());
  label->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  return label;
}

}  // namespace

std::shared_ptr<MessageDetailsViewController> MessageDetailsViewController::create() {
  return std::shared_ptr<MessageDetailsViewController>(new MessageDetailsViewController());
}

void MessageDetailsViewController::loadView() {
  ModularViewController::loadView();
  const platform::Rect b = view()->bounds();
  const double width = b.size.width;
  std::weak_ptr<MessageDetailsViewController> weak =
      std::static_pointer_cast<MessageDetailsViewController>(shared_from_this());

  messageContainer_ = platform::ScrollView::create(platform::Rect(0, 44, width, b.size.height - 44));
  messageContainer_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  messageContainer_->setAlwaysBounceVertical(true);
  view()->addSubview(messageContainer_);

  authorImageView_ = platform::ImageView::create(platform::Rect(kMessageDetailsMargin, 12, 40, 40));
  authorImageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
  messageContainer_->addSubview(authorImageView_);
  const double textLeft = kMessageDetailsMargin + 50;
  const double textWidth = width - textLeft - kMessageDetailsBadgeSize - kMessageDetailsMargin;
  authorLabel_ = messageDetailsLabel(platform::Rect(textLeft, 12, textWidth, 20), "HelveticaNeue-Medium", 15);
  postDateLabel_ = messageDetailsLabel(platform::Rect(textLeft, 33, textWidth, 18), "HelveticaNeue", 12);
  messageContainer_->addSubview(authorLabel_);
  messageContainer_->addSubview(postDateLabel_);
  readStatusButton_ = platform::Button::create(platform::Rect(width - kMessageDetailsBadgeSize - 6, 10,
                                                              kMessageDetailsBadgeSize, kMessageDetailsBadgeSize));
  readStatusButton_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  readStatusButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = weak.lock()) self->readStatusButtonClicked();
      },
      platform::ControlEvents::TouchUpInside);
  messageContainer_->addSubview(readStatusButton_);

  messageBox_ = platform::View::create(
      platform::Rect(kMessageDetailsMargin, kMessageDetailsAuthorRow, width - 2 * kMessageDetailsMargin, 60));
  messageBox_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  messageBox_->setBackgroundColor(platform::Color::clearColor());
  messageBgd_ = platform::ImageView::create(messageBox_->bounds());
  messageBgd_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  msgTextView_ = platform::TextView::create(messageBox_->bounds());
  msgTextView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  msgTextView_->setEditable(false);
  msgTextView_->setBackgroundColor(platform::Color::clearColor());
  msgTextView_->setFont(platform::Font::fontWithName("HelveticaNeue", 15));
  messageBox_->addSubview(messageBgd_);
  messageBox_->addSubview(msgTextView_);
  messageContainer_->addSubview(messageBox_);
  endOfMessageImage_ = platform::ImageView::create(platform::Rect((width - 24) / 2, 0, 24, 24));
  endOfMessageImage_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin |
                                          platform::Autoresizing::FlexibleRightMargin);
  endOfMessageImage_->setImage(platform::Image::imageNamed("end-of-message"));
  messageContainer_->addSubview(endOfMessageImage_);

  // The fixed header, drawn over the top of the scrolling message.
  headerBgd_ = platform::View::create(platform::Rect(0, 0, width, 44));
  headerBgd_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  view()->addSubview(headerBgd_);
  headerContentView_ = platform::View::create(platform::Rect(0, 0, width, 44));
  headerContentView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  headerContentView_->setBackgroundColor(platform::Color::clearColor());
  titleLabel_ = messageDetailsLabel(platform::Rect(kMessageDetailsMargin, 9, width - 2 * kMessageDetailsMargin, 22),
                                    "HelveticaNeue", kTitleFontSize);
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setShadowOffset(platform::Size(0, 1));
  headerContentView_->addSubview(titleLabel_);
  headerBgd_->addSubview(headerContentView_);
  headerBottomBorder_ = platform::View::create(platform::Rect(0, 43, width, 1));
  headerBottomBorder_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  headerBgd_->addSubview(headerBottomBorder_);
}

void MessageDetailsViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  if (!message_) {
    // Opened by a link: the stored message of the id it names.
    auto params = launchParams();
    std::string id = params.contains("id") ? params.at("id") : (params.contains("m") ? params.at("m") : "");
    int64_t messageId = id.empty() ? 0 : platform::integerValue(platform::Value(id));
    if (messageId > 0) message_ = SQLManager::sharedSQLManager().getMessageWithID(messageId);
    if (message_) {
      SQLManager::sharedSQLManager().setMessageWithReadStatus(*message_, 1);
      if (message_->inbox_id) MessagesUpdateManager::updateMessagesMenuItemBadgeForInbox(std::to_string(*message_->inbox_id));
    }
  }
  setTitle(platform::localizedString("MESSAGE_DETAILS"));
  if (auto path = pathForResource("logo.png")) authorImageView_->setImage(platform::Image::imageWithContentsOfFile(*path));
  authorLabel_->setText(message_ ? message_->author_name.value_or("") : "");
  readStatus_ = 1;
  readStatusButton_->setImageForState(platform::Image::imageNamed("read-badge"), platform::ControlState::Normal);
  std::string when;
  if (auto date = message_ ? message_->postDate() : std::nullopt) {
    when = KTDateUtils::date_time_ktmessage_date_formatter().stringFromDate(*date) + " " +
           KTDateUtils::date_time_ampm_formatter().stringFromDate(*date);
  }
  postDateLabel_->setText(when);
}

void MessageDetailsViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  layoutMessage();
}

void MessageDetailsViewController::didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) {
  ModularViewController::didRotateFromInterfaceOrientation(fromOrientation);
  layoutMessage();
}

void MessageDetailsViewController::layoutMessage() {
  setTitleTextMessageText(message_ ? message_->title.value_or("") : "", message_ ? message_->text.value_or("") : "");
}

void MessageDetailsViewController::setTitleTextMessageText(const std::string& title, const std::string& text) {
  emptyText_ = text.empty();
  const std::string shown = emptyText_ ? MessageTableCell::kEmptyMessageText : text;
  auto color = emptyText_ ? placeholderColor_ : textColor_;
  if (color) msgTextView_->setTextColor(*color);

  titleLabel_->setFont(dynamicallySizedByLabelTextWithFontNameMaxFontSizeMinFontSize(
      *titleLabel_, title, "HelveticaNeue", static_cast<int>(kTitleFontSize), static_cast<int>(kTitleFontSize)));
  titleLabel_->setText(title);
  auto titleFrame = titleLabel_->frame();
  titleFrame.size.height =
      ktSizeWithFontConstrainedToSize(title, titleLabel_->font(), platform::Size(titleFrame.size.width, 99999)).height;
  titleLabel_->setFrame(titleFrame);
  auto header = headerContentView_->frame();
  header.size.height = titleFrame.size.height + 18;
  headerContentView_->setFrame(header);
  auto headerBgdFrame = headerBgd_->frame();
  headerBgdFrame.size.height = header.size.height;
  headerBgd_->setFrame(headerBgdFrame);

  msgTextView_->setScrollEnabled(false);
  msgTextView_->setText(shown);
  msgTextView_->setTextContainerInset(platform::EdgeInsets{8, 8, 8, 8});
  auto textFrame = msgTextView_->frame();
  textFrame.size.height = msgTextView_->sizeThatFits(platform::Size(textFrame.size.width, 1e6)).height;
  msgTextView_->setFrame(textFrame);
  msgTextView_->layoutIfNeeded();
  auto box = messageBox_->frame();
  box.size.height = textFrame.size.height;
  messageBox_->setFrame(box);

  auto end = endOfMessageImage_->frame();
  end.origin.y = box.origin.y + textFrame.size.height + 9;
  endOfMessageImage_->setFrame(end);
  auto bgd = messageBgd_->frame();
  messageBgd_->setFrame(platform::Rect(0, 0, bgd.size.width, textFrame.size.height));
  if (auto image = platform::Image::imageNamed("blocked-content-bgd"))
    messageBgd_->setImage(image->stretchableImageWithLeftCapWidthTopCapHeight(31, 10));

  auto container = messageContainer_->frame();
  container.origin.y = header.size.height;
  container.size.height = view()->bounds().size.height - header.size.height;
  messageContainer_->setFrame(container);
  messageContainer_->setContentSize(platform::Size(container.size.width, end.origin.y + end.size.height));
}

void MessageDetailsViewController::readStatusButtonClicked() {
  if (!message_) return;
  const int next = readStatus_ == 1 ? 0 : 1;
  SQLManager::sharedSQLManager().setMessageWithReadStatus(*message_, next);
  message_->has_read = next;
  auto image = platform::Image::imageNamed(next == 1 ? "read-badge" : "unread-badge");
  std::weak_ptr<MessageDetailsViewController> weak =
      std::static_pointer_cast<MessageDetailsViewController>(shared_from_this());
  auto button = readStatusButton_;
  platform::View::animateWithDuration(
      kReadToggleDuration / 2,
      [button, image] {
        button->setTransform(platform::AffineTransform::makeScale(1.2, 1.2));
        button->setImageForState(image, platform::ControlState::Normal);
      },
      [weak, button, next](bool) {
        platform::View::animateWithDuration(
            kReadToggleDuration / 2, [button] { button->setTransform(platform::AffineTransform::identity()); },
            [weak, next](bool) {
              if (auto self = weak.lock()) self->readStatus_ = next;
            });
      });
  if (message_->inbox_id) MessagesUpdateManager::updateMessagesMenuItemBadgeForInbox(std::to_string(*message_->inbox_id));
}

std::optional<std::string> MessageDetailsViewController::pathForResource(const std::string& name) const {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  if (!guide) return std::nullopt;
  return guide->pathForResource(name);
}

void MessageDetailsViewController::applyTheme(const KTTheme& theme) {
  if (auto c = theme.app_bgd()) view()->setBackgroundColor(*c);
  if (auto c = theme.header_text_main()) titleLabel_->setTextColor(*c);
  titleLabel_->setShadowColor(theme.header_text_shadow());
  if (auto c = theme.header_bgd_transparent()) headerBgd_->setBackgroundColor(*c);
  if (auto c = theme.header_keyline()) headerBottomBorder_->setBackgroundColor(*c);
  if (auto c = theme.text_main()) authorLabel_->setTextColor(*c);
  if (auto c = theme.text_sub1()) postDateLabel_->setTextColor(*c);
  textColor_ = theme.blocked_content_text();
  placeholderColor_ = theme.segmented_button_sub_default();
}

}  // namespace kestroval
