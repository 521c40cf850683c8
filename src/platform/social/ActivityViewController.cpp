#include "platform/social/ActivityViewController.h"

#include <algorithm>

#include "platform/graphics/Font.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "platform/social/ComposeViewController.h"

namespace platform {

namespace {

std::shared_ptr<ViewController> topmostShownController() {
  auto window = Application::sharedApplication().keyWindow();
  auto top = window ? window->rootViewController() : nullptr;
  while (top && top->presentedViewController()) top = top->presentedViewController();
  return top;
}

std::optional<ComposeServiceType> serviceOf(ActivityType type) {
  if (type == ActivityType::PostToFacebook) return ComposeServiceType::Facebook;
  if (type == ActivityType::PostToTwitter) return ComposeServiceType::Twitter;
  return std::nullopt;
}

}  // namespace

std::shared_ptr<ActivityViewController> ActivityViewController::create(std::vector<std::string> activityItems) {
  auto sheet = std::shared_ptr<ActivityViewController>(new ActivityViewController(std::move(activityItems)));
  // The screen it is shown over stays visible, dimmed, above the panel.
  sheet->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
  return sheet;
}

std::string ActivityViewController::itemsText() const {
  std::string text;
  for (size_t i = 0; i < items_.size(); ++i) text += (i ? "\n" : "") + items_[i];
  return text;
}

void ActivityViewController::setPopoverDismisser(std::function<void()> dismisser) {
  popoverDismisser_ = std::move(dismisser);
  if (!popoverDismisser_) return;
  const double rows = static_cast<double>(std::max<size_t>(1, availableActivityTypes().size()));
  setPreferredContentSize(Size(kPopoverWidth, rows * kRowHeight));
}

void ActivityViewController::setValueForKey(const std::string& value, const std::string& key) {
  if (key == "subject") subject_ = value;
}

std::vector<ActivityType> ActivityViewController::availableActivityTypes() {
  std::vector<ActivityType> types;
  if (MailComposeViewController::canSendMail()) types.push_back(ActivityType::Mail);
  if (MessageComposeViewController::canSendText()) types.push_back(ActivityType::Message);
  if (ComposeViewController::isAvailableForServiceType(ComposeServiceType::Facebook))
    types.push_back(ActivityType::PostToFacebook);
  if (ComposeViewController::isAvailableForServiceType(ComposeServiceType::Twitter))
    types.push_back(ActivityType::PostToTwitter);
  return types;
}

std::string ActivityViewController::titleForActivityType(ActivityType type) {
  switch (type) {
    case ActivityType::Mail: return "Mail";
    case ActivityType::Message: return "Message";
    case ActivityType::PostToFacebook: return "Facebook";
    case ActivityType::PostToTwitter: return "Twitter";
  }
  return "";
}

std::shared_ptr<Button> ActivityViewController::buttonForActivityType(ActivityType type) const {
  for (const auto& [kind, button] : buttons_)
    if (kind == type) return button;
  return nullptr;
}

void ActivityViewController::loadView() {
  const bool popover = isShownInPopover();
  auto root = View::create(popover ? Rect(Point(), preferredContentSize()) : Screen::mainScreen().bounds());
  panel_ = View::create();
  panel_->setBackgroundColor(Color(0.97, 0.97, 0.97, 1));
  // In a popover the panel is the popover's whole content; otherwise it floats over the dimmed screen.
  root->setBackgroundColor(popover ? panel_->backgroundColor() : Color(0, 0, 0, 0.4));
  if (!popover) panel_->layer().setCornerRadius(8);
  root->addSubview(panel_);
  auto makeRow = [&](const std::string& title, std::function<void()> action) {
    auto button = Button::create();
    button->setTitleForState(title, ControlState::Normal);
    button->setTitleColorForState(Color(0, 0.48, 1, 1), ControlState::Normal);
    button->setTitleColorForState(Color(0, 0.48, 1, 0.4), ControlState::Highlighted);
    button->titleLabel()->setFont(Font::systemFontOfSize(20));
    button->addTargetActionForControlEvents([action](Control&) { action(); }, ControlEvents::TouchUpInside);
    panel_->addSubview(button);
    return button;
  };
  std::weak_ptr<ActivityViewController> weak =
      std::static_pointer_cast<ActivityViewController>(shared_from_this());
  for (ActivityType type : availableActivityTypes()) {
    buttons_.emplace_back(type, makeRow(titleForActivityType(type), [weak, type] {
                            if (auto self = weak.lock()) self->performActivity(type);
                          }));
  }
  cancelButton_ = makeRow("Cancel", [weak] {
    if (auto self = weak.lock()) self->cancel();
  });
  cancelButton_->setHidden(popover);
  // A hairline between rows, as in the platform's other lists of choices.
  const size_t rows = buttons_.size() + (popover ? 0 : 1);
  for (size_t i = 1; i < rows; ++i) {
    auto line = View::create();
    line->setBackgroundColor(Color::colorWithWhite(0.8, 1));
    panel_->addSubview(line);
    separators_.push_back(line);
  }
  setView(root);
  viewWillLayoutSubviews();
}

void ActivityViewController::viewWillLayoutSubviews() {
  if (!panel_) return;
  const Rect b = view()->bounds();
  const bool popover = isShownInPopover();
  const double rows = static_cast<double>(buttons_.size() + (popover ? 0 : 1));
  const double margin = popover ? 0 : kPanelMargin;
  const double width = b.size.width - 2 * margin;
  const double height = rows * kRowHeight;
  panel_->setFrame(popover ? b : Rect(margin, b.size.height - height - margin, width, height));
  double y = 0;
  for (const auto& [type, button] : buttons_) {
    button->setFrame(Rect(0, y, width, kRowHeight));
    y += kRowHeight;
  }
  cancelButton_->setFrame(Rect(0, y, width, kRowHeight));
  for (size_t i = 0; i < separators_.size(); ++i)
    separators_[i]->setFrame(Rect(0, static_cast<double>(i + 1) * kRowHeight - 0.5, width, 0.5));
}

bool ActivityViewController::performActivity(ActivityType type) {
  const auto offered = availableActivityTypes();
  if (std::find(offered.begin(), offered.end(), type) == offered.end()) return false;
  auto self = std::static_pointer_cast<ActivityViewController>(shared_from_this());
  selfWhileComposing_ = self;
  closeThen([self, type] {
    if (auto service = serviceOf(type)) {
      auto sheet = ComposeViewController::composeViewControllerForServiceType(*service);
      sheet->setInitialText(self->itemsText());
      sheet->setCompletionHandler([self, type](ComposeViewControllerResult result) {
        self->finish(type, result == ComposeViewControllerResult::Done);
      });
      self->presentComposer(sheet);
    } else if (type == ActivityType::Mail) {
      auto mail = MailComposeViewController::create();
      mail->setSubject(self->subject_);
      // Texts go out as typed: never read as markup.
      mail->setMessageBodyIsHTML(self->itemsText(), false);
      mail->setMailComposeDelegate(self);
      self->presentComposer(mail);
    } else {
      auto message = MessageComposeViewController::create();
      message->setBody(self->itemsText());
      message->setMessageComposeDelegate(self);
      self->presentComposer(message);
    }
  });
  return true;
}

void ActivityViewController::cancel() {
  auto self = std::static_pointer_cast<ActivityViewController>(shared_from_this());
  closeThen([self] { self->finish(std::nullopt, false); });
}

void ActivityViewController::closeThen(std::function<void()> next) {
  if (presentingViewController()) {
    dismissViewControllerAnimatedCompletion(true, std::move(next));
    return;
  }
  if (popoverDismisser_) popoverDismisser_();
  next();
}

void ActivityViewController::presentComposer(const std::shared_ptr<ViewController>& composer) {
  if (auto top = topmostShownController()) top->presentViewControllerAnimatedCompletion(composer, true);
}

void ActivityViewController::mailComposeControllerDidFinishWithResultError(MailComposeViewController& controller,
                                                                           MailComposeResult result) {
  controller.dismissViewControllerAnimatedCompletion(true);
  finish(ActivityType::Mail, result == MailComposeResult::Sent || result == MailComposeResult::Saved);
}

void ActivityViewController::messageComposeViewControllerDidFinishWithResult(MessageComposeViewController& controller,
                                                                             MessageComposeResult result) {
  controller.dismissViewControllerAnimatedCompletion(true);
  finish(ActivityType::Message, result == MessageComposeResult::Sent);
}

void ActivityViewController::finish(std::optional<ActivityType> activity, bool completed) {
  auto keep = selfWhileComposing_;
  selfWhileComposing_.reset();
  if (finished_) return;
  finished_ = true;
  if (completion_) completion_(activity, completed);
}

}  // namespace platform
