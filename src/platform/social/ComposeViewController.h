#pragma once
// The platform's compose sheet for an outside service (Twitter, Facebook): a screen prefilled with a text,
// images and addresses that the user edits, then sends or cancels. Whether a service is available (an
// account set up on the device) is set by the run (none unless set). Send posts the text, with the
// addresses, to the service's post address when one is set, signed with the device's first account of
// that service; without one nothing leaves the machine. finishWithResult ends the sheet as a person's
// send or cancel would.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/ViewController.h"

namespace platform {

class Image;
class TextView;

enum class ComposeServiceType { Twitter, Facebook };
enum class ComposeViewControllerResult { Cancelled = 0, Done = 1 };

class ComposeViewController : public ViewController {
 public:
  using CompletionHandler = std::function<void(ComposeViewControllerResult result)>;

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

  // The user posted or cancelled: the sheet goes away and the completion handler is told once.
  void finishWithResult(ComposeViewControllerResult result);
  // The sheet's Send: posts, then finishes as done.
  void send();

  void loadView() override;
  // The sheet opens ready for typing, as the platform's does.
  void viewDidAppear(bool animated) override;

 private:
  void post() const;
  explicit ComposeViewController(ComposeServiceType type) : serviceType_(type) {}
  ComposeServiceType serviceType_;
  std::string initialText_;
  std::vector<std::shared_ptr<const Image>> images_;
  std::vector<std::string> urls_;
  CompletionHandler completion_;
  std::shared_ptr<TextView> textView_;
};

}  // namespace platform
