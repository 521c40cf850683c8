/*
 * Lets the user fill in a contact card, new or existing, and hands the result to KTUserActions.
 * loadView builds the views with provisional heights; at each appearance renderView fills them,
 * layoutPod measures the rows, and sizeView stacks the intro text above the pod and sets the
 * scroll range, in that order. Whether editCard_ holds a card decides the wording, the starting
 * values and the card's id. The button's save path runs from inputErrors through cardFromInput to
 * close. Text rows and provider rows live in parallel arrays, so their orders have to agree.
 */
#include "people/cards/EditCardViewController.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "accounts/AccountScreenSupport.h"
#include "data/KTUser.h"
#include "people/cards/CardAddressField.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/ScrollView.h"
#include "service/KTUserActions.h"
#include "service/KTUserSessionManager.h"
#include "service/KTUserUtilities.h"
#include "ui/KTCheckBox.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"

namespace kestroval {

namespace {

// sizeView and setupScrollView write twice this margin as a plain 20, so a change here has to be
// made there too.
constexpr double kMargin = 10;
constexpr double kLabelWidth = 86;
constexpr double kSaveButtonHeight = 44;
// Indexed together with kPlaceholderKeys, fieldLabels_ and fields_: title, company, email, phone,
// website.
const char* const kFieldLabelKeys[] = {"TITLE", "COMPANY", "EMAIL", "PHONE", "WEBSITE"};
const char* const kPlaceholderKeys[] = {"TITLE_PLACEHOLDER", "COMPANY_PLACEHOLDER", "YOUR_EMAIL_PLACEHOLDER",
                                        "PHONE_PLACEHOLDER", "WEBSITE_PLACEHOLDER"};
// Same order as kProviderTitles, checks_ and the cases of linkedAccount. cardFromInput stores
// accounts under these same strings, and renderView looks them up again with isAccountLinked, so a
// changed key would leave boxes unticked for cards already saved.
const char* const kEditorProviderKeys[] = {"facebook", "twitter", "linkedin", "google"};
const char* const kProviderTitles[] = {"Facebook", "Twitter", "LinkedIn", "Google+"};

// Maps a checkbox index to the user's account of that provider, empty when none is linked. Index 3
// falls to the default case, so a fifth provider needs a case of its own.
std::optional<KTAccountProvider> linkedAccount(const KTUser& user, int index) {
  switch (index) {
    case 0: return user.facebookAccount();
    case 1: return user.twitterAccount();
    case 2: return user.linkedInAccount();
    default: return user.googleAccount();
  }
}

// The inset applies above and below the field, so a single-line field of 30 asks for a row of at
// least 7 + 30 + 7 = 44.
constexpr double kFieldTopInset = 7;
constexpr double kFieldHeight = 30;

// Height of the pod while no text wraps: the field rows, 36 for the linked accounts heading, the
// provider rows, a gap of 20, the button and 16 below it. It serves as a starting size until
// layoutPod computes the real one with the same numbers.
double podHeight() {
  return 5 * EditCardViewController::kFieldRowHeight + 36 + 4 * EditCardViewController::kCheckRowHeight + 20 +
         kSaveButtonHeight + 16;
}

}  // namespace

// loadView and renderView call shared_from_this, which needs the controller to be owned by a
// shared_ptr already.
std::shared_ptr<EditCardViewController> EditCardViewController::create() {
  return std::shared_ptr<EditCardViewController>(new EditCardViewController());
}

void EditCardViewController::loadView() {
  const platform::Size size = accountContentSize();
  auto root = platform::View::create(platform::Rect(0, 0, size.width, size.height));
  root->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  setView(root);
  auto self = std::static_pointer_cast<EditCardViewController>(shared_from_this());
  // The handlers below are kept by views this controller owns. Capturing a strong pointer in them
  // would form a cycle and keep the controller alive for good.
  std::weak_ptr<EditCardViewController> weak = self;

  scrollView_ = platform::ScrollView::create(root->bounds());
  scrollView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  root->addSubview(scrollView_);
  containerView_ = platform::View::create(platform::Rect(kMargin, kMargin, size.width - 2 * kMargin, podHeight()));
  scrollView_->addSubview(containerView_);
  introLabel_ = platform::Label::create(platform::Rect(0, 0, size.width - 2 * kMargin, 40));
  introLabel_->setNumberOfLines(0);
  introLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 14));
  introLabel_->setBackgroundColor(platform::Color::clearColor());
  containerView_->addSubview(introLabel_);

  const double inner = size.width - 2 * kMargin;
  podView_ = platform::View::create(platform::Rect(0, 50, inner, podHeight()));
  fieldPodBgd_ = platform::ImageView::create(platform::Rect(0, 0, inner, podHeight() - kSaveButtonHeight - 16));
  podView_->addSubview(fieldPodBgd_);
  containerView_->addSubview(podView_);

  double y = 0;
  for (size_t i = 0; i < fields_.size(); ++i) {
    auto label = platform::Label::create(platform::Rect(12, y, kLabelWidth - 12, kFieldRowHeight));
    label->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 14));
    label->setBackgroundColor(platform::Color::clearColor());
    podView_->addSubview(label);
    fieldLabels_[i] = label;
    // The field ends 36 short of the right edge to leave room for the email mark. With inner at
    // 300 it spans 86 to 264, and the mark sits from 270 to 290.
    const platform::Rect fieldFrame(kLabelWidth, y + kFieldTopInset, inner - kLabelWidth - 36, kFieldHeight);
    // Every field, the title and company as the addresses, wraps at rest rather than lose its end.
    auto field = CardAddressField::create(fieldFrame);
    setUpAccountTextField(*field, kPlaceholderKeys[i], false);
    // Tags run on without gaps in row order, because textFieldShouldReturn finds the next field as
    // tag + 1.
    field->setTag(kFirstFieldTag + static_cast<int>(i));
    field->setDelegate(self);
    podView_->addSubview(field);
    fields_[i] = field;
    y += kFieldRowHeight;
    auto divider = platform::View::create(platform::Rect(0, y - 1, inner, 1));
    podView_->addSubview(divider);
    // The field dividers go into dividers_ before the provider dividers; layoutPod finds both by
    // position and depends on this order.
    dividers_.push_back(divider);
  }
  emailField()->traits().keyboardType = platform::KeyboardType::EmailAddress;
  emailField()->traits().autocapitalizationType = platform::TextAutocapitalizationType::None;
  phoneField()->traits().keyboardType = platform::KeyboardType::PhonePad;
  webField()->traits().keyboardType = platform::KeyboardType::URL;
  webField()->traits().autocapitalizationType = platform::TextAutocapitalizationType::None;
  emailValidationImageView_ = platform::ImageView::create(platform::Rect(inner - 30, 2 * kFieldRowHeight + 12, 20, 20));
  // Stays hidden until the email text is first changed by editing.
  emailValidationImageView_->setHidden(true);
  podView_->addSubview(emailValidationImageView_);

  displayLinkedAccountsLabel_ = platform::Label::create(platform::Rect(12, y + 8, inner - 24, 24));
  displayLinkedAccountsLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 14));
  displayLinkedAccountsLabel_->setBackgroundColor(platform::Color::clearColor());
  podView_->addSubview(displayLinkedAccountsLabel_);
  y += 36;
  for (size_t i = 0; i < checks_.size(); ++i) {
    auto label = platform::Label::create(platform::Rect(12, y, inner - 70, kCheckRowHeight));
    label->setFont(platform::Font::fontWithName("HelveticaNeue", 15));
    label->setBackgroundColor(platform::Color::clearColor());
    label->setText(kProviderTitles[i]);
    podView_->addSubview(label);
    providerLabels_[i] = label;
    auto check = KTCheckBox::create(platform::Rect(inner - 44, y + 6, 28, 28));
    podView_->addSubview(check);
    checks_[i] = check;
    y += kCheckRowHeight;
    // The last provider row gets no divider, so there is one fewer than there are checkboxes.
    if (i + 1 < checks_.size()) {
      auto divider = platform::View::create(platform::Rect(12, y - 1, inner - 24, 1));
      podView_->addSubview(divider);
      dividers_.push_back(divider);
    }
  }
  y += 20;
  saveOrAddButton_ = platform::Button::create(platform::Rect(0, y, inner, kSaveButtonHeight));
  saveOrAddButton_->setTitleColorForState(platform::Color::whiteColor(), platform::ControlState::Normal);
  saveOrAddButton_->titleLabel()->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 17));
  saveOrAddButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto s = weak.lock()) s->saveClicked();
      },
      platform::ControlEvents::TouchUpInside);
  podView_->addSubview(saveOrAddButton_);
  addEndEditingTap(*scrollView_, [weak] {
    if (auto s = weak.lock()) s->dismissKeyboard();
  });
}

void EditCardViewController::viewDidLoad() {
  ModalViewController::viewDidLoad();
  localize();
}

// Runs once the view has loaded, so editCard_ has to be set before that for the edit wording to
// show.
void EditCardViewController::localize() {
  const bool newCard = !editCard_.has_value();
  setTitle(platform::localizedString(newCard ? "ADD_CARD" : "EDIT_CARD"));
  const std::string button = platform::localizedString(newCard ? "SAVE_CARD" : "SAVE_CHANGES");
  saveOrAddButton_->setTitleForState(button, platform::ControlState::Normal);
  saveOrAddButton_->setTitleForState(button, platform::ControlState::Highlighted);
  for (size_t i = 0; i < fieldLabels_.size(); ++i) fieldLabels_[i]->setText(platform::localizedString(kFieldLabelKeys[i]));
  displayLinkedAccountsLabel_->setText(platform::localizedString("DISPLAY_LINKED_ACCOUNTS"));
}

// A colour the theme does not define leaves the view's present colour alone. The views must exist,
// so loadView has to come first.
void EditCardViewController::applyTheme(const KTTheme& theme) {
  if (auto c = theme.app_bgd()) view()->setBackgroundColor(*c);
  if (auto c = theme.text_sub1()) introLabel_->setTextColor(*c);
  if (auto c = theme.blocked_content_sub1()) {
    for (const auto& label : fieldLabels_) label->setTextColor(*c);
    displayLinkedAccountsLabel_->setTextColor(*c);
  }
  if (auto c = theme.blocked_content_text()) {
    for (const auto& label : providerLabels_) label->setTextColor(*c);
  }
  if (auto c = theme.blocked_content_divider()) {
    for (const auto& divider : dividers_) divider->setBackgroundColor(*c);
  }
  for (const auto& field : fields_) {
    if (auto c = theme.blocked_content_sub2()) field->setPlaceholderColor(*c);
    if (auto c = theme.blocked_content_text()) field->setTextColor(*c);
  }
}

void EditCardViewController::viewWillAppear(bool animated) {
  ModalViewController::viewWillAppear(animated);
  // Order matters: the rows are measured from the texts renderView puts in, and sizeView reads the
  // pod height layoutPod has set.
  renderView();
  layoutPod();
  sizeView();
}

// Walks down the pod with a running y, repeating the arrangement of loadView but with measured row
// heights. Widths are kept, so it can be run again whenever a text changes.
void EditCardViewController::layoutPod() {
  const double inner = podView_->bounds().size.width;
  double y = 0;
  for (size_t i = 0; i < fields_.size(); ++i) {
    const auto& field = fields_[i];
    const double fieldWidth = field->frame().size.width;
    // A row grows with a text that wraps; the caption stays level with its first line.
    const double fieldHeight = std::max(kFieldHeight, field->sizeThatFits({fieldWidth, 0}).height);
    // A text that needs 50 asks for a row of 50 + 14 = 64, and the field gets 64 - 14 = 50 back.
    // Short texts fall back to kFieldRowHeight, so rows do not shrink below it.
    const double rowHeight = std::max(kFieldRowHeight, fieldHeight + 2 * kFieldTopInset);
    fieldLabels_[i]->setFrame(platform::Rect(12, y, kLabelWidth - 12, kFieldRowHeight));
    field->setFrame(platform::Rect(field->frame().origin.x, y + kFieldTopInset, fieldWidth, rowHeight - 2 * kFieldTopInset));
    // Moves the mark with its row, since a wrapped title or company pushes the email row down.
    if (field == emailField()) emailValidationImageView_->setFrame(platform::Rect(inner - 30, y + 12, 20, 20));
    y += rowHeight;
    dividers_[i]->setFrame(platform::Rect(0, y - 1, inner, 1));
  }
  displayLinkedAccountsLabel_->setFrame(platform::Rect(12, y + 8, inner - 24, 24));
  y += 36;
  for (size_t i = 0; i < checks_.size(); ++i) {
    providerLabels_[i]->setFrame(platform::Rect(12, y, inner - 70, kCheckRowHeight));
    checks_[i]->setFrame(platform::Rect(inner - 44, y + 6, 28, 28));
    y += kCheckRowHeight;
    // Skips the field dividers at the front of the list: with five fields, the line under the
    // first provider is dividers_[5].
    if (i + 1 < checks_.size()) dividers_[fields_.size() + i]->setFrame(platform::Rect(12, y - 1, inner - 24, 1));
  }
  y += 20;
  // y is now the top of the button, so the background covers the rows and the gap but not the
  // button.
  fieldPodBgd_->setFrame(platform::Rect(0, 0, inner, y));
  saveOrAddButton_->setFrame(platform::Rect(0, y, inner, kSaveButtonHeight));
  const platform::Rect pod = podView_->frame();
  // The origin is left as it was; sizeView places the pod once it knows the height of the intro.
  podView_->setFrame(platform::Rect(pod.origin.x, pod.origin.y, inner, y + kSaveButtonHeight + 16));
}

void EditCardViewController::textFieldDidEndEditing(platform::TextField&) {
  // What was typed may need more lines at rest, or fewer.
  layoutPod();
  sizeView();
}

void EditCardViewController::sizeView() {
  std::string intro = platform::localizedString("CARD_HEADER_TXT_PART_ONE");
  if (editCard_) intro += " " + platform::localizedString("CARD_HEADER_TXT_PART_TWO");
  const double width = view()->bounds().size.width;
  // The height limit of 1e6 is in effect no limit, so the result is the full wrapped height at
  // this width.
  const platform::Size text = ktSizeWithFontConstrainedToSize(intro, introLabel_->font(), {width - 20, 1e6});
  platform::Rect frame = introLabel_->frame();
  introLabel_->setFrame(platform::Rect(frame.origin.x, 0, frame.size.width, text.height));
  introLabel_->setText(intro);
  frame = podView_->frame();
  podView_->setFrame(platform::Rect(frame.origin.x, text.height + 10, frame.size.width, frame.size.height));
  frame = containerView_->frame();
  // An intro 34 high puts the pod at 44; with a pod of 500 the container is 544 high and the
  // scroll content 564.
  containerView_->setFrame(platform::Rect(frame.origin.x, frame.origin.y, width - 20, text.height + 10 + podView_->frame().size.height));
  setupScrollView();
}

void EditCardViewController::setupScrollView() {
  scrollView_->setContentSize({view()->bounds().size.width, containerView_->frame().size.height + 20});
}

void EditCardViewController::renderView() {
  if (auto bgd = platform::Image::imageNamed("blocked-content-bgd")) {
    fieldPodBgd_->setImage(bgd->stretchableImageWithLeftCapWidthTopCapHeight(31, 10));
  }
  setStretchableBackground(*saveOrAddButton_, "blue-button-flat", 14, 14);
  std::weak_ptr<EditCardViewController> weak = std::static_pointer_cast<EditCardViewController>(shared_from_this());
  navigationItem()->setRightBarButtonItem(makeAccountBarButton(platform::localizedString("SAVE"), false, [weak] {
    if (auto s = weak.lock()) s->saveCard();
  }));

  auto user = KTUserSessionManager::sharedManager().currentUser();
  for (size_t i = 0; i < checks_.size(); ++i) {
    // Without a signed-in user every provider counts as unlinked, so all the boxes are disabled
    // and cleared.
    const bool linked = user && linkedAccount(*user, static_cast<int>(i)).has_value();
    checks_[i]->setDisabled(!linked);
    // An account unlinked meanwhile can no longer be shown on the card.
    if (!linked && checks_[i]->isChecked()) checks_[i]->setChecked(false);
  }
  // The fields take the card's values once: coming back to the editor keeps what was typed.
  if (editCard_ && !filledFromCard_) {
    // Set on the first fill, so later appearances skip this block while the account check above
    // still runs each time.
    filledFromCard_ = true;
    titleField()->setText(editCard_->title);
    companyField()->setText(editCard_->company);
    emailField()->setText(editCard_->email);
    phoneField()->setText(editCard_->phone);
    webField()->setText(editCard_->website);
    for (size_t i = 0; i < checks_.size(); ++i) {
      // Relies on the loop above having set the disabled state: a provider stored on the card but
      // no longer linked stays unticked.
      checks_[i]->setChecked(editCard_->isAccountLinked(kEditorProviderKeys[i]) && !checks_[i]->isDisabled());
    }
  }
}

// Collects every problem rather than stopping at the first. An empty form gives TITLE_REQUIRED and
// SOCIAL_REQUIRED; a malformed email counts as a way of contact but adds INVALID_EMAIL.
std::vector<std::string> EditCardViewController::inputErrors() const {
  std::vector<std::string> errors;
  if (titleField()->text().empty()) errors.push_back(platform::localizedString("TITLE_REQUIRED"));
  bool anyChecked = false;
  for (const auto& check : checks_) anyChecked = anyChecked || check->isChecked();
  if (emailField()->text().empty() && phoneField()->text().empty() && webField()->text().empty() && !anyChecked) {
    errors.push_back(platform::localizedString("SOCIAL_REQUIRED"));
  }
  if (!emailField()->text().empty() && !KTUserUtilities::isValidEmail(emailField()->text())) {
    errors.push_back(platform::localizedString("INVALID_EMAIL"));
  }
  return errors;
}

// The helper's result is inverted: true from it means there were errors to show.
bool EditCardViewController::validInput() { return !showInvalidInputAlert(inputErrors(), "OK"); }

// Builds a fresh card from the form and takes nothing but the id from editCard_, so a new card
// value needs its own line here. Without a signed-in user the card gets no userID and no accounts.
KTUserCard EditCardViewController::cardFromInput() const {
  KTUserCard card;
  auto user = KTUserSessionManager::sharedManager().currentUser();
  if (user) card.userID = user->userID;
  card.title = titleField()->text();
  card.company = companyField()->text();
  card.email = emailField()->text();
  card.phone = phoneField()->text();
  card.website = webField()->text();
  if (user) {
    for (const auto& account : user->accounts) {
      // Just these three values of the account are copied onto the card.
      const platform::Value shown{{"name", account.name}, {"uuid", account.uuid}, {"url", account.url}};
      // An account is added when its provider's box is ticked. If the user has two accounts of one
      // provider, the later one in the list replaces the earlier.
      if (facebookCheck()->isChecked() && account.isFacebookProvider()) {
        card.accounts["facebook"] = shown;
      } else if (twitterCheck()->isChecked() && account.isTwitterProvider()) {
        card.accounts["twitter"] = shown;
      } else if (linkedinCheck()->isChecked() && account.isLinkedInProvider()) {
        card.accounts["linkedin"] = shown;
      } else if (googleCheck()->isChecked() && account.isGoogleProvider()) {
        card.accounts["google"] = shown;
      }
    }
  }
  if (editCard_) {
    // Keeping the id makes the save refer to the existing card instead of a new one.
    card.cardID = editCard_->cardID;
  } else {
    card.generateCardID();
  }
  return card;
}

void EditCardViewController::saveClicked() {
  if (!validInput()) return;
  // The completion does nothing and the editor closes without waiting for it, so the outcome is
  // not shown here.
  KTUserActions::sharedActions().createOrUpdateCardCompletion(cardFromInput(), [](const platform::Value&, const platform::Error*) {});
  close();
}

void EditCardViewController::close() {
  auto nav = navigationController();
  if (!nav) return;
  // As the first screen of its navigation controller there is nothing to pop back to, so the whole
  // controller is dismissed; otherwise the editor was pushed and is popped.
  if (!nav->viewControllers().empty() && nav->viewControllers().front().get() == this) {
    nav->dismissViewControllerAnimatedCompletion(true);
  } else {
    nav->popViewControllerAnimated(true);
  }
}

bool EditCardViewController::textFieldShouldReturn(platform::TextField& field) {
  // Return moves down the fields by tag; on the last one it gives up focus instead.
  if (field.tag() >= kLastFieldTag) {
    field.resignFirstResponder();
    return true;
  }
  if (auto next = view()->viewWithTag(field.tag() + 1)) next->becomeFirstResponder();
  return true;
}

bool EditCardViewController::textFieldShouldChangeCharactersInRangeReplacementString(platform::TextField& field,
                                                                                     platform::TextRange range,
                                                                                     const std::string& replacement) {
  if (&field != emailField().get()) return true;
  const bool valid = KTUserUtilities::isValidEmail(platform::stringByReplacingCharactersInRange(field.text(), range, replacement));
  emailValidationImageView_->setHidden(false);
  emailValidationImageView_->setImage(platform::Image::imageNamed(valid ? "ic-input-validation-success" : "ic-input-validation-error"));
  // The edit goes through even when the address is not valid yet, as it has to pass through
  // incomplete forms while being typed; inputErrors does the refusing at save.
  return true;
}

}  // namespace kestroval
