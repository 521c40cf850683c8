#pragma once
// The open-in and options menus of a file: the applications that take files of its type. No other
// application exists here, so which types some application takes is set by tests (none unless set), and
// every menu shown is recorded where tests read it.
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform {

class View;

class DocumentInteractionController {
 public:
  // A file path or a "file://" address.
  static std::shared_ptr<DocumentInteractionController> interactionControllerWithURL(std::string fileURL);

  const std::string& URL() const { return url_; }
  // Each shows its menu when some application takes the file's type; false (and nothing shown) otherwise.
  bool presentOpenInMenuFromRectInViewAnimated(const Rect& rect, const std::shared_ptr<View>& view, bool animated);
  bool presentOptionsMenuFromRectInViewAnimated(const Rect& rect, const std::shared_ptr<View>& view, bool animated);

  // The file extensions ("pdf", lower case, no dot) that some application takes.
  static void setHandledExtensions(std::vector<std::string> extensions);
  static void registerOpenableExtension(const std::string& extension);
  // The files whose menu was shown, oldest first; the last one, empty when none was.
  static const std::vector<std::string>& presentedFiles();
  static std::string lastPresentedURL();
  static void resetForTesting();

 private:
  explicit DocumentInteractionController(std::string url) : url_(std::move(url)) {}
  bool presentMenu();
  std::string url_;
};

}  // namespace platform
