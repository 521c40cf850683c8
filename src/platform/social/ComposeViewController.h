#pragma once
// The platform's compose sheet for an outside service (Twitter, Facebook): a screen prefilled with a text,
// images and addresses that the user edits, then sends or cancels. Whether a service is available (an
// account set up on the device) is set by the run (none unless set). Send posts the text, with the
// addresses, to the service's post address when one is set, signed with the device's first account of
// that service; without one nothing leaves the machine. finishWithResult ends the sheet as a person's
// send or cancel would.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/TextView.h"
#include "platform/kit/ViewController.h"

namespace platform {

class Image;
class Label;
class View;

enum class ComposeServiceType { Twitter, Facebook };
enum class ComposeViewControllerResult { Cancelled = 0, Done = 1 };

// The sheet is a card over the dimmed screen that asked for it, as the platform's is: a bar with Cancel,
// the service's name and Send, the text at the body's size with the picture beside it, the addresses it
// shares below, and for Twitter the characters left.
class ComposeViewController : public ViewController, public TextViewDelegate {
 public:
  using CompletionHandler = std::function<void(ComposeViewControllerResult result)>;
  // A tweet's length, and what a shared address counts in it (a space and a shortened link).
  static constexpr int kTweetLength = 140;
  static constexpr int kTweetLinkLength = 23;
  static constexpr double kSheetCornerRadius = 8;
  static constexpr double kBodyFontSize = 17;

  static bool isAvailableForServiceType(ComposeServiceType type);
  static void setAvailableForServiceType(ComposeServiceType type, bool available);
  static std::shared_ptr<ComposeViewController> composeViewControllerForServiceType(ComposeServiceType type);
  // Where Send posts for a service (Twitter's statuses/update address); empty: nowhere.
  static void setPostAddressForServiceType(ComposeServiceType type, std::string address);

  ComposeServiceType serviceType() const { return serviceType_; }
  const std::string& initialText() const { return initialText_; }
  // What Send would post: the text as the person left it on the sheet.
  std::string text() const;
  bool setInitialText(const std::string& text);
  const std::vector<std::shared_ptr<const Image>>& images() const { return images_; }
  bool addImage(std::shared_ptr<const Image> image);
  const std::vector<std::string>& urls() const { return urls_; }
  bool addURL(const std::string& url);
  void setCompletionHandler(CompletionHandler handler) { completion_ = std::move(handler); }
  // Twitter's characters left for the text as it stands (what Send would post); none for other services.
  std::optional<int> charactersLeft() const;
  // The card, its text view and its count, for the screens and tests that look at them.
  std::shared_ptr<View> sheetView() const { return sheet_; }
  std::shared_ptr<TextView> textView() const { return textView_; }
  std::shared_ptr<Label> countLabel() const { return countLabel_; }

  // The user posted or cancelled: the sheet goes away and the completion handler is told once.
  void finishWithResult(ComposeViewControllerResult result);
  // The sheet's Send: posts, then finishes as done.
  void send();

  void loadView() override;
  // The sheet opens ready for typing, as the platform's does.
  void viewDidAppear(bool animated) override;
  void textViewDidChange(TextView& textView) override;

 private:
  void post() const;
  void showCharactersLeft();
  explicit ComposeViewController(ComposeServiceType type) : serviceType_(type) {}
  ComposeServiceType serviceType_;
  std::string initialText_;
  std::vector<std::shared_ptr<const Image>> images_;
  std::vector<std::string> urls_;
  CompletionHandler completion_;
  std::shared_ptr<View> sheet_;
  std::shared_ptr<TextView> textView_;
  std::shared_ptr<Label> countLabel_;
};

}  // namespace platform
