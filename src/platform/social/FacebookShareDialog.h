#pragma once
// The Facebook client's native share dialog: presented modally from a screen with an initial text, an
// image and an address, it answers once with a result and, when posting failed, an error. Nothing is
// posted from this machine: the dialog's end is driven by finishWithResult as the outside service would.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/kit/ViewController.h"

namespace platform {

class Image;

enum class FacebookShareDialogResult { Succeeded = 0, Cancelled = 1, Error = 2 };

class FacebookShareDialog : public ViewController {
 public:
  using Handler = std::function<void(FacebookShareDialogResult result, const Error* error)>;

  // Presents the dialog from `from`, animated, and answers through `handler`.
  static std::shared_ptr<FacebookShareDialog> presentShareDialogModallyFrom(
      ViewController& from, const std::string& initialText, std::shared_ptr<const Image> image,
      std::optional<std::string> url, Handler handler);

  const std::string& initialText() const { return initialText_; }
  std::shared_ptr<const Image> image() const { return image_; }
  const std::optional<std::string>& url() const { return url_; }

  // The dialog ends: it goes away and the handler is told once.
  void finishWithResult(FacebookShareDialogResult result, const Error* error = nullptr);

 private:
  FacebookShareDialog() = default;
  std::string initialText_;
  std::shared_ptr<const Image> image_;
  std::optional<std::string> url_;
  Handler handler_;
};

}  // namespace platform
