#include "feeds/messages/MessageTableCell.h"

#include "data/KTMessage.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/kit/Label.h"
#include "ui/KTDateUtils.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

// The unread mark: a small filled circle in the theme's badge colour.
class MessageCellUnreadDot : public platform::View {
 public:
  explicit MessageCellUnreadDot(const platform::Rect& frame) : platform::View(frame) {
    setBackgroundColor(platform::Color::clearColor());
  }
  void drawRect(platform::GraphicsContext& g, const platform::Rect&) override {
    auto theme = KTThemeManager::sharedManager().currentTheme();
    auto color = theme ? theme->badge_bgd() : std::nullopt;
    g.setFillColor(color.value_or(platform::Color(0.0, 0.48, 1.0, 1.0)));
    g.fillEllipseInRect(bounds());
  }
};

constexpr double kMessageCellLeft = 26;
constexpr double kMessageCellDateWidth = 118;

}  // namespace

std::shared_ptr<MessageTableCell> MessageTableCell::create(double width) {
  auto cell = std::shared_ptr<MessageTableCell>(new MessageTableCell(width));
  cell->build(width);
  return cell;
}

MessageTableCell::MessageTableCell(double width)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(platform::Rect(0, 0, width, kRowHeight));
}

void MessageTableCell::build(double width) {
  auto content = contentView();
  const double textWidth = width - kMessageCellLeft - 12;
  unreadIndicator_ = std::make_shared<MessageCellUnreadDot>(platform::Rect(9, 13, 10, 10));
  titleLabel_ = platform::Label::create(platform::Rect(kMessageCellLeft, 8, textWidth - kMessageCellDateWidth - 4, 20));
  titleLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 15));
  postDate_ = platform::Label::create(platform::Rect(width - 12 - kMessageCellDateWidth, 9, kMessageCellDateWidth, 18));
  postDate_->setFont(platform::Font::fontWithName("HelveticaNeue", 11));
  postDate_->setTextAlignment(platform::TextAlignment::Right);
  messageText_ = platform::Label::create(platform::Rect(kMessageCellLeft, 30, textWidth, kOneLineTextHeight));
  messageText_->setFont(platform::Font::fontWithName("HelveticaNeue", 12));
  messageText_->setNumberOfLines(2);
  for (const auto& label : {titleLabel_, postDate_, messageText_}) {
    label->setBackgroundColor(platform::Color::clearColor());
    label->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
    content->addSubview(label);
  }
  postDate_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  content->addSubview(unreadIndicator_);
  setBackgroundView(platform::View::create(bounds()));
  applyTheme();
}

void MessageTableCell::layoutWithMessage(const KTMessage& message) {
  titleLabel_->setText(message.title.value_or(""));
  const std::string text = message.text.value_or("");
  if (!text.empty()) {
    messageText_->setText(text);
    messageText_->setAlpha(1.0);
  } else {
    messageText_->setText(kEmptyMessageText);
    messageText_->setAlpha(0.5);
  }
  auto frame = messageText_->frame();
  double height = kOneLineTextHeight;
  if (!text.empty()) {
    auto size = ktSizeWithFontConstrainedToSize(text, messageText_->font(), platform::Size(frame.size.width, 9999));
    if (size.height > kOneLineTextHeight) height = kTwoLineTextHeight;
  }
  frame.size.height = height;
  messageText_->setFrame(frame);
  std::string when;
  if (auto date = message.postDate()) {
    when = KTDateUtils::date_time_short_formatter().stringFromDate(*date) + " " +
           KTDateUtils::date_time_ampm_formatter().stringFromDate(*date);
  }
  postDate_->setText(when);
  unreadIndicator_->setHidden(message.has_read.value_or(0) == 1);
}

void MessageTableCell::applyTheme() {
  auto theme = KTThemeManager::sharedManager().currentTheme();
  if (!theme) return;
  if (auto c = theme->row_sub_text()) {
    for (const auto& label : {messageText_, postDate_}) {
      label->setTextColor(*c);
      label->setHighlightedTextColor(*c);
    }
  }
  if (auto c = theme->row_main_text()) {
    titleLabel_->setTextColor(*c);
    titleLabel_->setHighlightedTextColor(*c);
  }
  if (auto c = theme->row_bgd(); c && backgroundView()) backgroundView()->setBackgroundColor(*c);
}

}  // namespace kestroval
