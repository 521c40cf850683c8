#pragma once
// The open-in menu of a file: the applications that take files of its type. No other application exists
// here, so which types some application takes is set by tests (none unless set); a menu presented is
// recorded where tests read it.
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform {

class View;

class DocumentInteractionController {
 public:
  static std::shared_ptr<DocumentInteractionController> interactionControllerWithURL(std::string fileURL);

  const std::string& URL() const { return url_; }
  // Shows the menu when some application takes the file's type; false (and nothing shown) otherwise.
  bool presentOptionsMenuFromRectInViewAnimated(const Rect& rect, const std::shared_ptr<View>& view, bool animated);

  // The file extensions ("pdf") that some application takes.
  static void setHandledExtensions(std::vector<std::string> extensions);
  // The file of the last menu shown, empty when none was.
  static std::string lastPresentedURL();

 private:
  explicit DocumentInteractionController(std::string url) : url_(std::move(url)) {}
  std::string url_;
};

}  // namespace platform
