#include "platform/social/ComposeViewController.h"

#include <map>
#include <set>

#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/ShortLinkText.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/Font.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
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

constexpr double kComposeMargin = 12;
constexpr double kComposePictureSide = 72;
constexpr double kComposeBarHeight = 44;
constexpr double kComposeFooterHeight = 32;
// The card: across a phone below its status bar, or a form's width in a tablet's upper half.
constexpr double kComposePhoneInset = 8;
constexpr double kComposePhoneTop = 28;
constexpr double kComposePhoneHeight = 236;
constexpr double kComposeTabletWidth = 540;
constexpr double kComposeTabletTop = 140;
constexpr double kComposeTabletHeight = 280;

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
  auto sheet = std::shared_ptr<ComposeViewController>(new ComposeViewController(type));
  // The screen it is shown over stays visible, dimmed, around the card.
  sheet->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
  return sheet;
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

std::optional<int> ComposeViewController::charactersLeft() const {
  if (serviceType_ != ComposeServiceType::Twitter) return std::nullopt;
  const std::string status = text();
  int used = static_cast<int>(utf16Length(status));
  for (size_t i = 0; i < urls_.size(); ++i) used += kTweetLinkLength + (status.empty() && i == 0 ? 0 : 1);
  return kTweetLength - used;
}

void ComposeViewController::loadView() {
  const Rect screen = Screen::mainScreen().bounds();
  const bool tablet = Screen::mainScreen().idiom() == UserInterfaceIdiom::Pad;
  const Rect card = tablet ? Rect((screen.size.width - kComposeTabletWidth) / 2, kComposeTabletTop, kComposeTabletWidth,
                                  kComposeTabletHeight)
                           : Rect(kComposePhoneInset, kComposePhoneTop, screen.size.width - 2 * kComposePhoneInset,
                                  kComposePhoneHeight);
  auto root = View::create(screen);
  root->setBackgroundColor(Color(0, 0, 0, 0.4));
  sheet_ = View::create(card);
  sheet_->setBackgroundColor(Color::whiteColor());
  sheet_->layer().setCornerRadius(kSheetCornerRadius);
  sheet_->setClipsToBounds(true);
  sheet_->setAutoresizingMask(Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin);
  root->addSubview(sheet_);

  std::weak_ptr<ViewController> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<ComposeViewController>(weak.lock()); };
  sheet_->addSubview(makeComposerBar(
      serviceType_ == ComposeServiceType::Twitter ? "Twitter" : "Facebook", card.size.width, 0,
      [self] { if (auto sheet = self()) sheet->finishWithResult(ComposeViewControllerResult::Cancelled); },
      [self] { if (auto sheet = self()) sheet->send(); }));

  // The picture sits at the right of the text, as the platform's sheet shows an attachment.
  const bool picture = !images_.empty();
  const double top = kComposeBarHeight + kComposeMargin / 2;
  const double textWidth = card.size.width - 2 * kComposeMargin - (picture ? kComposePictureSide + kComposeMargin : 0);
  textView_ = TextView::create(Rect(kComposeMargin, top, textWidth, card.size.height - top - kComposeFooterHeight));
  textView_->setFont(Font::systemFontOfSize(kBodyFontSize));
  textView_->setText(initialText_);
  textView_->setEditable(true);
  textView_->setDelegate(std::dynamic_pointer_cast<TextViewDelegate>(shared_from_this()));
  sheet_->addSubview(textView_);
  if (picture) {
    auto image = ImageView::create(
        Rect(card.size.width - kComposeMargin - kComposePictureSide, top + 4, kComposePictureSide, kComposePictureSide));
    image->setImage(images_.front());
    image->setContentMode(ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    image->layer().setCornerRadius(4);
    sheet_->addSubview(image);
  }

  // The footer: the shared address as a post will show it, and Twitter's characters left.
  const double footerY = card.size.height - kComposeFooterHeight;
  const double countWidth = 48;
  if (!urls_.empty()) {
    auto link = Label::create(Rect(kComposeMargin, footerY, card.size.width - 3 * kComposeMargin - countWidth,
                                   kComposeFooterHeight - 6));
    std::string shown;
    for (const auto& url : urls_) shown += (shown.empty() ? "" : "  ") + shortLinkText(url);
    link->setText(shown);
    link->setFont(Font::systemFontOfSize(15));
    link->setTextColor(Color(0, 0.48, 1, 1));
    sheet_->addSubview(link);
  }
  if (serviceType_ == ComposeServiceType::Twitter) {
    countLabel_ = Label::create(
        Rect(card.size.width - kComposeMargin - countWidth, footerY, countWidth, kComposeFooterHeight - 6));
    countLabel_->setFont(Font::systemFontOfSize(15));
    countLabel_->setTextAlignment(TextAlignment::Right);
    sheet_->addSubview(countLabel_);
    showCharactersLeft();
  }
  setView(root);
}

void ComposeViewController::textViewDidChange(TextView&) { showCharactersLeft(); }

void ComposeViewController::showCharactersLeft() {
  auto left = charactersLeft();
  if (!countLabel_ || !left) return;
  countLabel_->setText(std::to_string(*left));
  // Grey while the tweet fits, red once it is too long.
  countLabel_->setTextColor(*left < 0 ? Color(0.8, 0.1, 0.1, 1) : Color(0.45, 0.45, 0.45, 1));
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
