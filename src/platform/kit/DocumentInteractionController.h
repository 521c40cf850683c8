#pragma once
// The open-in menu for a file: offers the file to the applications that registered its extension. No other
// application exists here, so the menu records what it offered; tests register an extension to pretend an
// application takes it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform {

class View;

class DocumentInteractionController {
 public:
  static std::shared_ptr<DocumentInteractionController> interactionControllerWithURL(std::filesystem::path file);

  const std::filesystem::path& URL() const { return file_; }
  // False (and nothing shown) when no application opens files of this extension.
  bool presentOpenInMenuFromRectInViewAnimated(Rect rect, const std::shared_ptr<View>& view, bool animated);

  // Extensions (lower case, without the dot) that some application opens.
  static void registerOpenableExtension(const std::string& extension);
  // Files whose open-in menu was shown, oldest first.
  static const std::vector<std::filesystem::path>& presentedFiles();
  static void resetForTesting();

 private:
  explicit DocumentInteractionController(std::filesystem::path file) : file_(std::move(file)) {}
  std::filesystem::path file_;
};

}  // namespace platform
