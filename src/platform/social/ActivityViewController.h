#pragma once
// The platform's share sheet: a panel of the ways this device offers to hand on a text (e-mail, a text
// message, Facebook, Twitter). Picking one closes the sheet and opens that way's own composer with the
// text as plain text; the completion handler hears which way was taken and whether the person went
// through with it (sent or posted), or none when the sheet was cancelled.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/ViewController.h"
#include "platform/social/MailComposeViewController.h"
#include "platform/social/MessageComposeViewController.h"

namespace platform {

class Button;

enum class ActivityType { Mail, Message, PostToFacebook, PostToTwitter };

class ActivityViewController : public ViewController,
                               public MailComposeViewControllerDelegate,
                               public MessageComposeViewControllerDelegate {
 public:
  using CompletionHandler = std::function<void(std::optional<ActivityType> activity, bool completed)>;
  static constexpr double kRowHeight = 50;
  static constexpr double kPanelMargin = 8;
  static constexpr double kPopoverWidth = 320;

  // Text items; a sheet made here offers no activities of the application's own.
  static std::shared_ptr<ActivityViewController> create(std::vector<std::string> activityItems);

  const std::vector<std::string>& activityItems() const { return items_; }
  // The items as one text, joined by line ends.
  std::string itemsText() const;
  // The sheet's only settable key is "subject": the subject of a mail.
  void setValueForKey(const std::string& value, const std::string& key);
  const std::string& subject() const { return subject_; }
  void setCompletionHandler(CompletionHandler handler) { completion_ = std::move(handler); }
  // Shown in a popover, the sheet cannot close itself: its owner closes the popover here. Set before the
  // sheet shows, it also makes the sheet a popover's list: its ways fill the popover (whose preferred
  // size the sheet gives), without the dimmed screen and without Cancel (a tap beside the popover is that).
  void setPopoverDismisser(std::function<void()> dismisser);
  bool isShownInPopover() const { return static_cast<bool>(popoverDismisser_); }

  // The ways offered now, in the panel's order: only those whose composer can be used on this device.
  static std::vector<ActivityType> availableActivityTypes();
  static std::string titleForActivityType(ActivityType type);
  // The button of a way in the panel (none when the way is not offered or the view is not loaded).
  std::shared_ptr<Button> buttonForActivityType(ActivityType type) const;
  std::shared_ptr<Button> cancelButton() const { return cancelButton_; }

  // What a person's pick does: the sheet goes away and the composer of the way is shown; false when the
  // way is not offered.
  bool performActivity(ActivityType type);
  // The person closed the sheet without picking: the handler hears none.
  void cancel();

  void loadView() override;
  void viewWillLayoutSubviews() override;

  void mailComposeControllerDidFinishWithResultError(MailComposeViewController& controller,
                                                     MailComposeResult result) override;
  void messageComposeViewControllerDidFinishWithResult(MessageComposeViewController& controller,
                                                       MessageComposeResult result) override;

 private:
  explicit ActivityViewController(std::vector<std::string> items) : items_(std::move(items)) {}
  // Closes the sheet (a popover's owner closes its popover through its delegate) and then shows the
  // composer from whatever the window shows topmost.
  void closeThen(std::function<void()> next);
  void presentComposer(const std::shared_ptr<ViewController>& composer);
  void finish(std::optional<ActivityType> activity, bool completed);

  std::vector<std::string> items_;
  std::string subject_;
  CompletionHandler completion_;
  std::function<void()> popoverDismisser_;
  std::shared_ptr<View> panel_;
  std::vector<std::pair<ActivityType, std::shared_ptr<Button>>> buttons_;
  std::shared_ptr<Button> cancelButton_;
  std::vector<std::shared_ptr<View>> separators_;
  // Kept while a composer is up, so that its answer reaches the completion handler.
  std::shared_ptr<ActivityViewController> selfWhileComposing_;
  bool finished_ = false;
};

}  // namespace platform
