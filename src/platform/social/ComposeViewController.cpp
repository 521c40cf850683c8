#include "platform/social/ComposeViewController.h"

#include <map>
#include <set>

#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Screen.h"
#include "platform/kit/TextView.h"
#include "platform/social/AccountStore.h"
#include "platform/social/ComposerSheet.h"
#include "platform/social/SocialRequest.h"

namespace platform {

namespace {

struct ComposeServicesState {
  std::set<ComposeServiceType> available;
  std::map<ComposeServiceType, std::string> postAddresses;
};

constexpr double kComposeTextHeight = 120;
constexpr double kComposePictureSide = 96;
constexpr double kComposeMargin = 12;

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

void ComposeViewController::setPostAddressForServiceType(ComposeServiceType type, std::string address) {
  composeServicesState().postAddresses[type] = std::move(address);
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

std::string ComposeViewController::text() const { return textView_ ? textView_->text() : initialText_; }

void ComposeViewController::loadView() {
  const double width = Screen::mainScreen().bounds().size.width - 2 * kComposeMargin;
  const double top = composerSheetContentTop();
  auto content = View::create(Rect(kComposeMargin, top, width, kComposeTextHeight));
  content->setAutoresizingMask(Autoresizing::FlexibleWidth);
  // The picture sits at the right of the text, as the platform's sheet shows an attachment.
  const bool picture = !images_.empty();
  textView_ = TextView::create(Rect(0, 0, picture ? width - kComposePictureSide - kComposeMargin : width, kComposeTextHeight));
  textView_->setText(initialText_);
  textView_->setEditable(true);
  content->addSubview(textView_);
  if (picture) {
    auto image = ImageView::create(Rect(width - kComposePictureSide, 0, kComposePictureSide, kComposePictureSide));
    image->setImage(images_.front());
    image->setContentMode(ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    content->addSubview(image);
  }
  std::weak_ptr<ViewController> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<ComposeViewController>(weak.lock()); };
  setView(makeComposerSheet(serviceType_ == ComposeServiceType::Twitter ? "Twitter" : "Facebook", urls_,
                            [self] { if (auto sheet = self()) sheet->finishWithResult(ComposeViewControllerResult::Cancelled); },
                            [self] { if (auto sheet = self()) sheet->send(); }, content));
}

void ComposeViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  if (textView_) textView_->becomeFirstResponder();
}

void ComposeViewController::send() {
  post();
  finishWithResult(ComposeViewControllerResult::Done);
}

void ComposeViewController::post() const {
  const auto& addresses = composeServicesState().postAddresses;
  auto address = addresses.find(serviceType_);
  if (address == addresses.end() || address->second.empty() || serviceType_ != ComposeServiceType::Twitter) return;
  auto accounts = AccountStore::deviceTwitterAccounts();
  if (accounts.empty()) return;
  std::string status = text();
  for (const auto& url : urls_) status += (status.empty() ? "" : " ") + url;
  auto request = SocialRequest::requestForTwitter(SocialRequestMethod::POST, address->second, {{"status", status}});
  request->setAccount(accounts.front());
  request->performRequestWithHandler([](const std::optional<std::string>&, const URLResponse& response, const Error* error) {
    if (error || response.statusCode < 200 || response.statusCode >= 300) {
      KT_LOG("the compose sheet's post was not taken (HTTP " + std::to_string(response.statusCode) + ")");
    }
  });
}

void ComposeViewController::finishWithResult(ComposeViewControllerResult result) {
  // The sheet goes away by itself, and tells once: the handler may release it.
  auto completion = std::move(completion_);
  completion_ = nullptr;
  if (presentingViewController()) dismissViewControllerAnimatedCompletion(true);
  if (completion) completion(result);
}

}  // namespace platform
