/*
 * Presents a share dialog holding its content and the caller's handler, then ends it through
 * finishWithResult, which gives that handler one answer.
 */
#include "platform/social/FacebookShareDialog.h"

namespace platform {

std::shared_ptr<FacebookShareDialog> FacebookShareDialog::presentShareDialogModallyFrom(
    ViewController& from, const std::string& initialText, std::shared_ptr<const Image> image,
    std::optional<std::string> url, Handler handler) {
  auto dialog = std::shared_ptr<FacebookShareDialog>(new FacebookShareDialog());
  dialog->initialText_ = initialText;
  dialog->image_ = std::move(image);
  dialog->url_ = std::move(url);
  dialog->handler_ = std::move(handler);
  from.presentViewControllerAnimatedCompletion(dialog, true);
  return dialog;
}

// The handler is moved out and cleared before anything else runs, so a second or nested call finds
// none and answers nobody.
void FacebookShareDialog::finishWithResult(FacebookShareDialogResult result, const Error* error) {
  auto handler = std::move(handler_);
  handler_ = nullptr;
  if (presentingViewController()) dismissViewControllerAnimatedCompletion(true);
  if (handler) handler(result, error);
}

}  // namespace platform
