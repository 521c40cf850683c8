#pragma once
// The platform's compose sheet for an outside service (Twitter, Facebook): a screen prefilled with a text,
// images and addresses that the user posts or cancels. Nothing is posted from this machine: whether a
// service is available (an account set up on the device) is set by tests (none unless set), and the
// sheet's end is driven by finishWithResult as a person's post or cancel would.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/ViewController.h"

namespace platform {

class Image;

enum class ComposeServiceType { Twitter, Facebook };
enum class ComposeViewControllerResult { Cancelled = 0, Done = 1 };

class ComposeViewController : public ViewController {
 public:
  using CompletionHandler = std::function<void(ComposeViewControllerResult result)>;

  static bool isAvailableForServiceType(ComposeServiceType type);
  static void setAvailableForServiceType(ComposeServiceType type, bool available);
  static std::shared_ptr<ComposeViewController> composeViewControllerForServiceType(ComposeServiceType type);

  ComposeServiceType serviceType() const { return serviceType_; }
  const std::string& initialText() const { return initialText_; }
  bool setInitialText(const std::string& text);
  const std::vector<std::shared_ptr<const Image>>& images() const { return images_; }
  bool addImage(std::shared_ptr<const Image> image);
  const std::vector<std::string>& urls() const { return urls_; }
  bool addURL(const std::string& url);
  void setCompletionHandler(CompletionHandler handler) { completion_ = std::move(handler); }

  // The user posted or cancelled: the sheet goes away and the completion handler is told once.
  void finishWithResult(ComposeViewControllerResult result);

 private:
  explicit ComposeViewController(ComposeServiceType type) : serviceType_(type) {}
  ComposeServiceType serviceType_;
  std::string initialText_;
  std::vector<std::shared_ptr<const Image>> images_;
  std::vector<std::string> urls_;
  CompletionHandler completion_;
};

}  // namespace platform
