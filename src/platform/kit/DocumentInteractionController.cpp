#include "platform/kit/DocumentInteractionController.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/foundation/SharedSlot.h"

namespace platform {

namespace {

struct DocumentHandlers {
  std::vector<std::string> extensions;
  std::vector<std::string> presented;
};

DocumentHandlers& documentHandlers() {
  static SharedSlot<DocumentHandlers> slot;
  return slot.get();
}

std::string lowercaseExtension(const std::string& url) {
  std::string ext = std::filesystem::path(url).extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

}  // namespace

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::interactionControllerWithURL(
    std::string fileURL) {
  return std::shared_ptr<DocumentInteractionController>(new DocumentInteractionController(std::move(fileURL)));
}

bool DocumentInteractionController::presentMenu() {
  auto& handlers = documentHandlers();
  const std::string ext = lowercaseExtension(url_);
  if (std::find(handlers.extensions.begin(), handlers.extensions.end(), ext) == handlers.extensions.end()) return false;
  handlers.presented.push_back(url_);
  return true;
}

bool DocumentInteractionController::presentOpenInMenuFromRectInViewAnimated(const Rect&, const std::shared_ptr<View>&,
                                                                            bool) {
  return presentMenu();
}

bool DocumentInteractionController::presentOptionsMenuFromRectInViewAnimated(const Rect&, const std::shared_ptr<View>&,
                                                                             bool) {
  return presentMenu();
}

void DocumentInteractionController::setHandledExtensions(std::vector<std::string> extensions) {
  documentHandlers().extensions = std::move(extensions);
}

void DocumentInteractionController::registerOpenableExtension(const std::string& extension) {
  documentHandlers().extensions.push_back(extension);
}

const std::vector<std::string>& DocumentInteractionController::presentedFiles() { return documentHandlers().presented; }

std::string DocumentInteractionController::lastPresentedURL() {
  const auto& presented = documentHandlers().presented;
  return presented.empty() ? std::string() : presented.back();
}

void DocumentInteractionController::resetForTesting() { documentHandlers() = DocumentHandlers(); }

}  // namespace platform
