#pragma once
// One message in full: its title in a fixed header, the guide's logo, the sender and the post date, the
// text in a box that scrolls under the header, and a button that marks the message unread or read again.
// The list marks a message read before opening it. Opened by a link ("message", with the message's id as
// "id" or "m"), the screen shows the stored message of that id and marks it read the same way; an id that
// is not stored shows an empty message.
#include <memory>
#include <optional>
#include <string>

#include "app/screens/ModularViewController.h"
#include "data/KTMessage.h"
#include "platform/graphics/Color.h"

namespace platform {
class Button;
class ImageView;
class Label;
class ScrollView;
class TextView;
}  // namespace platform

namespace kestroval {

class MessageDetailsViewController : public ModularViewController {
 public:
  static constexpr double kReadToggleDuration = 0.3;
  static constexpr double kTitleFontSize = 18;

  static std::shared_ptr<MessageDetailsViewController> create();

  // The record the list hands over (the "message" launch parameter).
  void setMessage(const KTMessage& message) { message_ = message; }
  const std::optional<KTMessage>& message() const { return message_; }
  int readStatus() const { return readStatus_; }

  void setTitleTextMessageText(const std::string& title, const std::string& text);
  void readStatusButtonClicked();
  std::optional<std::string> pathForResource(const std::string& name) const;

  std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<platform::Label> authorLabel() const { return authorLabel_; }
  std::shared_ptr<platform::Label> postDateLabel() const { return postDateLabel_; }
  std::shared_ptr<platform::TextView> msgTextView() const { return msgTextView_; }
  std::shared_ptr<platform::ImageView> authorImageView() const { return authorImageView_; }
  std::shared_ptr<platform::Button> readStatusButton() const { return readStatusButton_; }
  std::shared_ptr<platform::View> headerContentView() const { return headerContentView_; }
  std::shared_ptr<platform::ImageView> endOfMessageImage() const { return endOfMessageImage_; }
  std::shared_ptr<platform::ImageView> messageBgd() const { return messageBgd_; }
  std::shared_ptr<platform::ScrollView> messageContainer() const { return messageContainer_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) override;
  void applyTheme(const KTTheme& theme) override;
  bool canSwipeBodyToRevealContextMenu() const override { return true; }

 protected:
  MessageDetailsViewController() = default;

 private:
  void layoutMessage();
  std::optional<KTMessage> message_;
  int readStatus_ = 1;
  bool emptyText_ = false;
  std::optional<platform::Color> textColor_;
  std::optional<platform::Color> placeholderColor_;

  std::shared_ptr<platform::View> headerBgd_;
  std::shared_ptr<platform::View> headerContentView_;
  std::shared_ptr<platform::View> headerBottomBorder_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::ScrollView> messageContainer_;
  std::shared_ptr<platform::ImageView> authorImageView_;
  std::shared_ptr<platform::Label> authorLabel_;
  std::shared_ptr<platform::Label> postDateLabel_;
  std::shared_ptr<platform::Button> readStatusButton_;
  std::shared_ptr<platform::View> messageBox_;
  std::shared_ptr<platform::ImageView> messageBgd_;
  std::shared_ptr<platform::TextView> msgTextView_;
  std::shared_ptr<platform::ImageView> endOfMessageImage_;
};

}  // namespace kestroval
