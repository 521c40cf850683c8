#include "platform/kit/DocumentInteractionController.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/foundation/SharedSlot.h"

namespace platform {

namespace {

struct OpenInRecord {
  std::set<std::string> extensions;
  std::vector<std::filesystem::path> presented;
};

OpenInRecord& openInRecord() {
  static SharedSlot<OpenInRecord> slot;
  return slot.get();
}

std::string lowerExtension(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

}  // namespace

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::interactionControllerWithURL(
    std::filesystem::path file) {
  return std::shared_ptr<DocumentInteractionController>(new DocumentInteractionController(std::move(file)));
}

bool DocumentInteractionController::presentOpenInMenuFromRectInViewAnimated(Rect, const std::shared_ptr<View>&, bool) {
  auto& record = openInRecord();
  if (!record.extensions.count(lowerExtension(file_))) return false;
  record.presented.push_back(file_);
  return true;
}

void DocumentInteractionController::registerOpenableExtension(const std::string& extension) {
  openInRecord().extensions.insert(extension);
}

const std::vector<std::filesystem::path>& DocumentInteractionController::presentedFiles() {
  return openInRecord().presented;
}

void DocumentInteractionController::resetForTesting() {
  openInRecord().extensions.clear();
  openInRecord().presented.clear();
}

}  // namespace platform
