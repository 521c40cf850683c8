#include "platform/social/ComposeViewController.h"

#include <set>

#include "platform/foundation/SharedSlot.h"

namespace platform {

namespace {

struct ComposeServicesState {
  std::set<ComposeServiceType> available;
};

ComposeServicesState& composeServicesState() {
  static SharedSlot<ComposeServicesState> slot;
  return slot.get();
}

}  // namespace

bool ComposeViewController::isAvailableForServiceType(ComposeServiceType type) {
  return composeServicesState().available.count(type) > 0;
}

void ComposeViewController::setAvailableForServiceType(ComposeServiceType type, bool available) {
  if (available) {
    composeServicesState().available.insert(type);
  } else {
    composeServicesState().available.erase(type);
  }
}

std::shared_ptr<ComposeViewController> ComposeViewController::composeViewControllerForServiceType(ComposeServiceType type) {
  return std::shared_ptr<ComposeViewController>(new ComposeViewController(type));
}

bool ComposeViewController::setInitialText(const std::string& text) {
  initialText_ = text;
  return true;
}

bool ComposeViewController::addImage(std::shared_ptr<const Image> image) {
  if (!image) return false;
  images_.push_back(std::move(image));
  return true;
}

bool ComposeViewController::addURL(const std::string& url) {
  if (url.empty()) return false;
  urls_.push_back(url);
  return true;
}

void ComposeViewController::finishWithResult(ComposeViewControllerResult result) {
  // The sheet goes away by itself, and tells once: the handler may release it.
  auto completion = std::move(completion_);
  completion_ = nullptr;
  if (presentingViewController()) dismissViewControllerAnimatedCompletion(true);
  if (completion) completion(result);
}

}  // namespace platform
