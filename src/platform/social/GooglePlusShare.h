#pragma once
// The Google+ share client: one per process, with a delegate told when a share ends. Its native share
// dialog opens prefilled with a text; nothing is posted from this machine: the dialogs opened are
// recorded, and a share's end is driven by finishSharingWithError as the outside service would.
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"

namespace platform {

class GooglePlusShareDelegate {
 public:
  virtual ~GooglePlusShareDelegate() = default;
  // error: none when the post went out.
  virtual void finishedSharingWithError(const Error* error) = 0;
};

class GooglePlusShare {
 public:
  static GooglePlusShare& sharedInstance();

  std::shared_ptr<GooglePlusShareDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<GooglePlusShareDelegate> d) { delegate_ = std::move(d); }
  // Clears the delegate only while it is `d` (a later sheet's delegate stays).
  void clearDelegateIfEqual(const GooglePlusShareDelegate* d);

  // Opens the native share dialog with the text; recorded, newest last.
  void openNativeShareDialogWithPrefillText(const std::string& text);
  const std::vector<std::string>& openedShareDialogTexts() const { return opened_; }

  // The share ended (posted when error is none): the delegate is told.
  void finishSharingWithError(const Error* error = nullptr);

 private:
  std::weak_ptr<GooglePlusShareDelegate> delegate_;
  std::vector<std::string> opened_;
};

}  // namespace platform
