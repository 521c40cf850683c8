#pragma once
// One message of an inbox list: a dot while it is unread, its title, the start of its text on one or two
// lines ("Empty message." at half opacity when there is none) and its post date and time.
#include <memory>
#include <string>

#include "platform/kit/TableViewCell.h"

namespace platform {
class Label;
}

namespace kestroval {

struct KTMessage;

class MessageTableCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "MessageTableCell";
  static constexpr double kRowHeight = 70;
  static constexpr double kOneLineTextHeight = 15;
  static constexpr double kTwoLineTextHeight = 30;
  static constexpr const char* kEmptyMessageText = "Empty message.";

  static std::shared_ptr<MessageTableCell> create(double width = 320);

  void layoutWithMessage(const KTMessage& message);
  void applyTheme();

  std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<platform::Label> messageText() const { return messageText_; }
  std::shared_ptr<platform::Label> postDate() const { return postDate_; }
  std::shared_ptr<platform::View> unreadIndicator() const { return unreadIndicator_; }

 protected:
  explicit MessageTableCell(double width);

 private:
  void build(double width);
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> messageText_;
  std::shared_ptr<platform::Label> postDate_;
  std::shared_ptr<platform::View> unreadIndicator_;
};

}  // namespace kestroval
