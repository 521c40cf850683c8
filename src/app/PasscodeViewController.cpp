/*
 * Shows a gate screen that lets the user on when the SHA-256 digest of the typed text equals the
 * build's passcode value. loadView makes the views, then viewDidLoad fills in texts, the tap
 * handler and the submit button and places the logo. The button and the return key both end in
 * submitPressed, which records success, runs the success block, releases a waiting link and
 * dismisses the screen. The agreement line's links exist as numbered runs in the label and as text
 * and address pairs in agreementLinks_; a tap joins the two by number.
 */
#include "app/PasscodeViewController.h"

#include <algorithm>

#include "app/KTAppInfo.h"
#include "app/KTUtilities.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/KTTitledBarButtonItem.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Screen.h"
#include "ui/KTTheme.h"

namespace kestroval {

namespace {

constexpr double kPasscodeMargin = 20;
// The run attribute under this name holds the link's number, counted from 1, not its address.
constexpr const char* kAgreementLinkAttribute = "link";

// Only the first preferred language decides: "en" followed by "ko" gives the default page. A
// setting that is absent gives an empty text.
std::string passcodeLegalPage(const char* koreanKey, const char* defaultKey) {
  const auto languages = platform::Locale::preferredLanguages();
  const bool korean = !languages.empty() && languages.front() == "ko";
  return KTAppInfo::textSetting(korean ? koreanKey : defaultKey).value_or("");
}

// String searches give UTF-8 byte offsets, while text runs count UTF-16 units. A Hangul syllable
// takes three bytes but one unit, so a word after two syllables and a space starts at byte 7 and
// at location 3.
platform::TextRange utf16RangeOf(const std::string& text, size_t byteOffset, size_t byteLength) {
  return {platform::utf16Length(std::string_view(text).substr(0, byteOffset)),
          platform::utf16Length(std::string_view(text).substr(byteOffset, byteLength))};
}

}  // namespace

std::shared_ptr<PasscodeViewController> PasscodeViewController::createWithSuccessBlock(std::function<void()> block) {
  auto screen = std::shared_ptr<PasscodeViewController>(new PasscodeViewController());
  screen->successBlock_ = std::move(block);
  return screen;
}

std::string PasscodeViewController::tosURL() { return passcodeLegalPage("KTKoreanTermsURL", "KTTermsURL"); }

std::string PasscodeViewController::privacyPolicyURL() {
  return passcodeLegalPage("KTKoreanPrivacyURL", "KTPrivacyURL");
}

void PasscodeViewController::loadView() {
  // On a screen 320 wide the logo starts at x 60, the field's background is 280 wide and the text
  // field is 260 wide from x 30. The logo's height stays 0 until layoutLogo knows the image.
  const double width = platform::Screen::mainScreen().bounds().size.width;
  auto root = platform::View::create({0, 0, width, platform::Screen::mainScreen().bounds().size.height});
  logoImageView_ = platform::ImageView::create({(width - 200) / 2, kPasscodeMargin, 200, 0});
  logoSection_ = platform::View::create({0, 0, width, 200});
  inputBgd_ = platform::ImageView::create({kPasscodeMargin, 0, width - 2 * kPasscodeMargin, 44});
  passcodeTextField_ = platform::TextField::create({kPasscodeMargin + 10, 7, width - 2 * kPasscodeMargin - 20, 30});
  passcodeTextField_->setSecureTextEntry(true);
  passwordRequiredLabel_ = platform::Label::create({kPasscodeMargin, 56, width - 2 * kPasscodeMargin, 40});
  passwordRequiredLabel_->setNumberOfLines(0);
  passwordRequiredLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 14));
  readUserAgreementLabel_ = platform::Label::create({kPasscodeMargin, 104, width - 2 * kPasscodeMargin, 40});
  readUserAgreementLabel_->setNumberOfLines(0);
  readUserAgreementLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 11));
  // The background goes in before the text field so that it lies behind it.
  logoSection_->addSubview(inputBgd_);
  logoSection_->addSubview(passcodeTextField_);
  logoSection_->addSubview(passwordRequiredLabel_);
  logoSection_->addSubview(readUserAgreementLabel_);
  root->addSubview(logoImageView_);
  root->addSubview(logoSection_);
  setView(root);
}

void PasscodeViewController::viewDidLoad() {
  ModalViewController::viewDidLoad();
  setTitle(platform::localizedString("PASSWORD_PLACEHOLDER"));
  passcodeTextField_->setPlaceholder(platform::localizedString("PASSWORD_PLACEHOLDER"));
  // Makes this screen the field's delegate, so that the return key arrives at
  // textFieldShouldReturn.
  passcodeTextField_->setDelegate(std::dynamic_pointer_cast<platform::TextFieldDelegate>(shared_from_this()));
  passwordRequiredLabel_->setText(platform::localizedString("PASSWORD_REQUIRED"));
  fillAgreementLine();

  // One tap for the whole screen: it ends editing, and on a link's words it also opens the link (a
  // recogniser of the label's own would take its taps from this one and keep the keyboard up).
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  // The view keeps the recogniser and with it this closure; a strong pointer here would make the
  // screen keep itself alive through its own view.
  auto tap = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& recognizer) {
    auto self = std::static_pointer_cast<PasscodeViewController>(weak.lock());
    if (!self) return;
    self->dismissKeyboard();
    self->agreementLineTappedAtPoint(recognizer.locationInView(self->readUserAgreementLabel_.get()));
  });
  // Touches still reach the views below, so the text field can be tapped as usual.
  tap->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(tap);

  // The only button submits: the screen cannot be closed without the passcode.
  navigationItem()->setLeftBarButtonItem(nullptr);
  navigationItem()->setRightBarButtonItem(makeTitledBarButtonItem(platform::localizedString("SUBMIT"), [weak] {
    if (auto self = std::static_pointer_cast<PasscodeViewController>(weak.lock())) self->submitPressed();
  }));
  layoutLogo();
  if (auto background = platform::Image::imageNamed("blocked-content-bgd")) {
    inputBgd_->setImage(background->stretchableImageWithLeftCapWidthTopCapHeight(31, 10));
  } else {
    // Without the build's field image the field still shows where to type.
    inputBgd_->setBackgroundColor(platform::Color::whiteColor());
    inputBgd_->layer().setCornerRadius(6);
  }
}

// Builds the sentence from its translated format, finds both link texts in the result and gives
// each a bold, underlined, numbered run.
void PasscodeViewController::fillAgreementLine() {
  const std::string privacy = platform::localizedString("PRIVACY_POLICY");
  const std::string terms = platform::localizedString("TERMS_AND_CONDITIONS");
  platform::AttributedString line(
      platform::stringWithObjectFormat(platform::localizedString("READ_USER_AGREEMENT"), {privacy, terms}));
  struct Found {
    size_t at;
    std::string text, url;
  };
  std::vector<Found> found;
  for (const auto& [text, url] : {std::pair{privacy, privacyPolicyURL()}, std::pair{terms, tosURL()}}) {
    // The finished line is searched because a translation may put the two texts in either order.
    // An empty text would be found at offset 0, so it is treated as not found; a text missing from
    // the line simply gets no link.
    const size_t at = text.empty() ? std::string::npos : line.text.find(text);
    if (at != std::string::npos) found.push_back({at, text, url});
  }
  // Numbered in reading order, so a run's number is its place in agreementLinks().
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.at < b.at; });
  agreementLinks_.clear();
  const platform::Font linkFont = platform::Font::fontWithName("HelveticaNeue-Bold", 11);
  for (const auto& link : found) {
    platform::TextRun run;
    run.range = utf16RangeOf(line.text, link.at, link.text.size());
    run.font = linkFont;
    run.underline = true;
    // The size is read before this link is appended, so the first link gets number 1 and sits at
    // index 0. The append below must stay after this line.
    run.customAttributes[kAgreementLinkAttribute] = static_cast<double>(agreementLinks_.size() + 1);
    line.runs.push_back(run);
    agreementLinks_.emplace_back(link.text, link.url);
  }
  readUserAgreementLabel_->setAttributedText(line);
}

// Maps a tap to a character and then to the run that covers it. A point outside the label, or on
// no character, does nothing; this matters because the recogniser covers the whole screen.
void PasscodeViewController::agreementLineTappedAtPoint(platform::Point point) {
  const auto& line = readUserAgreementLabel_->attributedText();
  if (!line || !readUserAgreementLabel_->bounds().containsPoint(point)) return;
  const auto index = readUserAgreementLabel_->characterIndexAtPoint(point);
  if (!index) return;
  for (const auto& run : line->runs) {
    const auto found = run.customAttributes.find(kAgreementLinkAttribute);
    // The range's end is exclusive: location 10 with length 5 covers the indexes 10 to 14.
    if (found == run.customAttributes.end() || *index < run.range.location ||
        *index >= run.range.location + run.range.length)
      continue;
    const auto number = static_cast<size_t>(found->second);
    if (number >= 1 && number <= agreementLinks_.size()) attributedLabelDidSelectLinkWithURL(agreementLinks_[number - 1].second);
    return;
  }
}

// The logo starts one margin from the top and leaves another below it, so a logo 80 high puts the
// input section at y 120. Without a logo the section starts at 20.
void PasscodeViewController::layoutLogo() {
  platform::Rect section = logoSection_->frame();
  if (auto logo = platform::Image::imageNamed("passcode_logo")) {
    logoImageView_->setImage(logo);
    platform::Rect frame = logoImageView_->frame();
    frame.size.height = logo->size().height;
    logoImageView_->setFrame(frame);
    section.origin.y = logo->size().height + kPasscodeMargin + kPasscodeMargin;
  } else {
    section.origin.y = kPasscodeMargin;
  }
  logoSection_->setFrame(section);
}

// A colour the theme lacks leaves the present one in place. The field and labels come from
// loadView, so they must exist before this runs.
void PasscodeViewController::applyTheme(const KTTheme& theme) {
  if (auto color = theme.color(KTTheme::ColorName::app_bgd)) view()->setBackgroundColor(*color);
  if (auto color = theme.color(KTTheme::ColorName::input_text)) passcodeTextField_->setTextColor(*color);
  if (auto color = theme.color(KTTheme::ColorName::input_placeholder)) passcodeTextField_->setPlaceholderColor(*color);
  if (auto color = theme.color(KTTheme::ColorName::text_sub1)) {
    passwordRequiredLabel_->setTextColor(*color);
    readUserAgreementLabel_->setTextColor(*color);
  }
}

void PasscodeViewController::submitPressed() {
  const auto digest = KTUtilities::sha256(passcodeTextField_->text());
  const auto stored = KTAppInfo::applicationPasscode();
  // Both values must be present before they are compared, as two empty optionals would count as
  // equal: text outside ASCII gives no digest, and a build may have no passcode.
  if (digest && stored && *digest == *stored) {
    // Stored before the success block runs, so code started by the block already finds the
    // passcode marked as entered.
    platform::UserDefaults::standardUserDefaults().setBoolForKey(true, kKTPasscodeEnteredKey);
    // Keeps the screen alive while the action runs: the action may present or replace screens.
    auto keep = shared_from_this();
    if (successBlock_) successBlock_();
    // A link that arrived while the gate was up waits in the router, whichever action this screen
    // carries; replaying it is a no-op when there is none or the action already did.
    KTURLManager::sharedManager().passcodeAccepted();
    // Dismissal comes last, after the success block and the router have had their turn.
    dismiss();
    return;
  }
  // A mismatch stores nothing and leaves the screen and the typed text in place for another try.
  platform::AlertView::create(platform::localizedString("INCORRECT_PASSWORD"), platform::localizedString("TRY_AGAIN"),
                              {}, platform::localizedString("OK"))
      ->show();
}

bool PasscodeViewController::textFieldShouldReturn(platform::TextField&) {
  submitPressed();
  return true;
}

void PasscodeViewController::attributedLabelDidSelectLinkWithURL(const std::string& url) {
  platform::Application::sharedApplication().openURL(url);
}

}  // namespace kestroval
