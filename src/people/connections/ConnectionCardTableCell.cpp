/*
 * Builds and fills the table row that shows one contact card as a stack of captioned fields. The
 * constructor makes the seven fields once; layoutWithCard then resets them, writes the texts,
 * folds the empty ones through hideIfEmptyContainer and enables a button only where
 * addressForField finds an address. layoutSubviews later restacks the visible fields and lets
 * wrapped address text grow. heightForUserCard computes the row height from the card alone, so its
 * widths and heights must agree with those the constructor and layoutSubviews use. A tap goes
 * through openField to the application.
 */
#include "people/connections/ConnectionCardTableCell.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "people/connections/CardAddresses.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "ui/KTTheme.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

constexpr double kCellWidth = 320;
constexpr double kTextInset = 20;
// The seven fields take 7 * 36 = 252 points from here, and with 20 left under them 61 + 252 + 20
// gives the 333 of kHeightWithCompany. Change one of these and the others must follow.
constexpr double kDetailsTop = 61;
constexpr double kCaptionWidth = 62;
constexpr double kMarkSide = 18;
// The captions of the fields in display order.
const char* const kCaptionKeys[] = {"EMAIL_LOWERCASE",    "PHONE_LOWERCASE",    "WEB_LOWERCASE",   "FACEBOOK_LOWERCASE",
                                    "TWITTER_LOWERCASE", "LINKEDIN_LOWERCASE", "GOOGLE_LOWERCASE"};
constexpr double kBottomMargin = 20;
// In the order of the Field values from kFacebook on, since layoutWithCard pairs entry i with
// label kFacebook + i; kProviderMarks below is indexed the same way.
const char* const kBlockProviderKeys[] = {"facebook", "twitter", "linkedin", "google"};
// The marks that stand before the social fields.
const char* const kProviderMarks[] = {"card-mark-facebook", "card-mark-twitter", "card-mark-linkedin", "card-mark-google"};

std::string accountName(const KTUserCard& card, const char* provider) {
  if (!card.isAccountLinked(provider)) return {};
  const auto& name = card.accounts[provider]["name"];
  // A name that is not a JSON string counts as empty, because get<std::string> would throw on it.
  return name.is_string() ? name.get<std::string>() : std::string();
}

double fullDetailsHeight() { return static_cast<int>(ConnectionCardTableCell::kFieldCount) * ConnectionCardTableCell::kFieldHeight; }

// Above and below a value that wraps over more than one line.
constexpr double kValueLinesInset = 9;

platform::Font valueFont() { return platform::Font::fontWithName("HelveticaNeue", 15); }

// The e-mail, phone and web fields hold addresses: shown whole, wrapped when one line cannot hold them.
bool isAddressField(int field) { return field < ConnectionCardTableCell::kFacebook; }

// The width an address label gets in the constructor: 20 for the margins around the details block,
// the caption, then 26 for the 10 before the caption, the 6 after it and 10 at the right. A 320
// wide cell leaves 320 - 20 - 62 - 26 = 212.
double addressValueWidth(double cellWidth) { return std::max(0.0, cellWidth - 20 - kCaptionWidth - 26); }

double addressFieldHeight(const std::string& text, double valueWidth) {
  if (text.empty() || valueWidth <= 0) return ConnectionCardTableCell::kFieldHeight;
  // The height limit of 1e6 is in effect no limit, so the text is measured with all its lines. A
  // wrapped height of 40 gives max(36, 40 + 18) = 58, while short text stays at 36.
  const double wrapped = ktSizeWithFontConstrainedToSize(text, valueFont(), {valueWidth, 1e6}).height;
  return std::max(ConnectionCardTableCell::kFieldHeight, wrapped + 2 * kValueLinesInset);
}

}  // namespace

std::shared_ptr<ConnectionCardTableCell> ConnectionCardTableCell::create() {
  return platform::View::make<ConnectionCardTableCell>();
}

ConnectionCardTableCell::ConnectionCardTableCell()
    : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(platform::Rect(0, 0, kCellWidth, kHeightWithCompany));
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  const double width = kCellWidth;
  titleLabel_ = platform::Label::create(platform::Rect(kTextInset, 12, width - 2 * kTextInset, 22));
  titleLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Bold", 17));
  companyLabel_ = platform::Label::create(platform::Rect(kTextInset, 34, width - 2 * kTextInset, 20));
  companyLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 15));
  for (const auto& label : {titleLabel_, companyLabel_}) {
    label->setBackgroundColor(platform::Color::clearColor());
    label->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
    contentView()->addSubview(label);
  }

  userDetailsContainer_ = platform::View::create(platform::Rect(10, kDetailsTop, width - 20, fullDetailsHeight()));
  userDetailsContainer_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  userDetailsContainer_->setBackgroundColor(platform::Color::whiteColor());
  userDetailsContainer_->layer().setCornerRadius(3);
  contentView()->addSubview(userDetailsContainer_);

  const double inner = width - 20;
  for (int field = 0; field < kFieldCount; ++field) {
    auto box = platform::View::create(platform::Rect(0, field * kFieldHeight, inner, kFieldHeight));
    box->setTag(kFirstContainerTag + field);
    box->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
    // Every field says what it is in the caption column, as e-mail and phone do: a web address or an
    // account name alone does not say where it leads.
    auto caption = platform::Label::create(platform::Rect(10, 0, kCaptionWidth, kFieldHeight));
    caption->setFont(platform::Font::fontWithName("HelveticaNeue", 13));
    caption->setBackgroundColor(platform::Color::clearColor());
    caption->setTextColor(platform::Color::fromRGB255(130, 138, 145));
    box->addSubview(caption);
    captions_[field] = caption;
    if (field == kEmail) emailTitleLabel_ = caption;
    if (field == kPhone) phoneTitleLabel_ = caption;
    // 212 for the 300 wide block, the same as addressValueWidth(320); the two must stay equal or
    // heightForUserCard measures other line breaks than the label shows.
    double valueWidth = inner - kCaptionWidth - 26;
    if (field >= kFacebook) {
      // The provider's mark at the row's right end.
      auto mark = platform::ImageView::create(platform::Rect(inner - 10 - kMarkSide, (kFieldHeight - kMarkSide) / 2, kMarkSide, kMarkSide));
      mark->setImage(platform::Image::imageNamed(kProviderMarks[field - kFacebook]));
      mark->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
      box->addSubview(mark);
      valueWidth -= kMarkSide + 6;
    }
    auto value = platform::Label::create(platform::Rect(10 + kCaptionWidth + 6, 0, valueWidth, kFieldHeight));
    value->setFont(valueFont());
    if (isAddressField(field)) {
      value->setNumberOfLines(0);
      value->setLineBreakMode(platform::LineBreakMode::WordWrap);
    }
    value->setBackgroundColor(platform::Color::clearColor());
    value->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
    box->addSubview(value);
    // Added after caption and value and as large as the box, so that the whole field takes the tap
    // and not just its text.
    auto button = platform::Button::create(box->bounds());
    button->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
    box->addSubview(button);
    auto divider = platform::View::create(platform::Rect(10, kFieldHeight - 1, inner - 20, 1));
    divider->setTag(kDividerTag);
    divider->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
    divider->setBackgroundColor(platform::Color::fromRGB255(226, 230, 233));
    box->addSubview(divider);
    userDetailsContainer_->addSubview(box);
    containers_[field] = box;
    labels_[field] = value;
    buttons_[field] = button;
  }
  setClipsToBounds(true);
  contentView()->setClipsToBounds(true);
}

// Starts from the full height and takes away what the card lacks. With a company, no phone, a web
// address measured at 58 and only Facebook linked: 333 + 22 - 36 - 3 * 36 = 211, which is 61 + 36
// + 58 + 36 + 20.
double ConnectionCardTableCell::heightForUserCard(const KTUserCard& card, double width) {
  double height = card.company.empty() ? kHeightWithoutCompany : kHeightWithCompany;
  for (const auto* text : {&card.email, &card.phone, &card.website}) {
    // An empty text measures as one plain field and adds 0 here; the next loop takes its 36 away.
    height += addressFieldHeight(*text, addressValueWidth(width)) - kFieldHeight;
  }
  for (const auto* text : {&card.email, &card.phone, &card.website}) {
    if (text->empty()) height -= kFieldHeight;
  }
  for (const char* provider : kBlockProviderKeys) {
    if (!card.isAccountLinked(provider)) height -= kFieldHeight;
  }
  return height;
}

void ConnectionCardTableCell::layoutWithCard(const KTUserCard& card) {
  // The buttons' actions need the row as owned by its table, which only exists after construction.
  std::weak_ptr<ConnectionCardTableCell> weak = std::static_pointer_cast<ConnectionCardTableCell>(shared_from_this());
  for (int field = 0; field < kFieldCount; ++field) {
    auto& button = buttons_[field];
    // The button's tag marks that the action is already attached. Without it a reused row would
    // gain one more action per card and open the address several times per tap.
    if (button->tag() == 0) {
      button->setTag(1);
      // The button keeps its action, so a strong pointer to the row in it would keep the row alive
      // for good.
      button->addTargetActionForControlEvents(
          [weak, field](platform::Control&) {
            if (auto self = weak.lock()) self->openField(static_cast<Field>(field));
          },
          platform::ControlEvents::TouchUpInside);
    }
  }

  for (int field = 0; field < kFieldCount; ++field) captions_[field]->setText(platform::localizedString(kCaptionKeys[field]));
  setClipsToBounds(true);

  // A reused row starts again from the full block before folding what this card lacks.
  platform::Rect row = frame();
  row.size.height = kHeightWithCompany;
  setFrame(row);
  for (int field = 0; field < kFieldCount; ++field) {
    containers_[field]->setHidden(false);
    // The height goes back to 36 as well, because layoutSubviews may have grown it for the
    // previous card and hideIfEmptyContainer shifts by it.
    containers_[field]->setFrame(platform::Rect(0, field * kFieldHeight, userDetailsContainer_->frame().size.width, kFieldHeight));
    if (auto divider = containers_[field]->viewWithTag(kDividerTag)) divider->setHidden(false);
  }
  platform::Rect details = userDetailsContainer_->frame();
  details.origin.y = kDetailsTop;
  details.size.height = fullDetailsHeight();
  userDetailsContainer_->setFrame(details);

  titleLabel_->setText(card.title);
  companyLabel_->setText(card.company);
  labels_[kEmail]->setText(card.email);
  labels_[kPhone]->setText(card.phone);
  labels_[kWeb]->setText(card.website);
  for (int i = 0; i < 4; ++i) labels_[kFacebook + i]->setText(accountName(card, kBlockProviderKeys[i]));

  // Without a company the block moves from 61 up to 41 and the row shrinks from 333 to 313, which
  // is kHeightWithoutCompany.
  if (card.company.empty()) {
    details = userDetailsContainer_->frame();
    details.origin.y -= kCompanyShift;
    userDetailsContainer_->setFrame(details);
    row = frame();
    row.size.height -= kCompanyShift;
    setFrame(row);
  }
  for (int field = 0; field < kFieldCount; ++field) hideIfEmptyContainer(*labels_[field], *containers_[field]);

  const auto& subviews = userDetailsContainer_->subviews();
  // The containers were added in display order, so the first visible one from the end is the
  // bottom field, which needs no line under it.
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if ((*it)->isHidden()) continue;
    if (auto divider = (*it)->viewWithTag(kDividerTag)) divider->setHidden(true);
    break;
  }

  // Must come before the loop below: addressForField gives nothing while no card is stored, and it
  // builds the social links from the stored one.
  userCard_ = card;
  // A field whose text makes no safe address reads as plain text: nothing to tap.
  for (int field = 0; field < kFieldCount; ++field) {
    buttons_[field]->setEnabled(addressForField(static_cast<Field>(field)).has_value());
  }
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) {
    if (auto c = theme->app_bgd()) contentView()->setBackgroundColor(*c);
    if (auto c = theme->text_main()) titleLabel_->setTextColor(*c);
    if (auto c = theme->text_sub1()) companyLabel_->setTextColor(*c);
  }
}

void ConnectionCardTableCell::layoutSubviews() {
  platform::TableViewCell::layoutSubviews();
  // The fields shown stand one under the other, an address as tall as its wrapped lines at this width.
  const double width = userDetailsContainer_->bounds().size.width;
  double y = 0;
  for (int field = 0; field < kFieldCount; ++field) {
    auto& box = containers_[field];
    if (box->isHidden()) continue;
    // Set first with the new width and the old height, so that the value label stretches along and
    // its width, read below, is the one the text will wrap in.
    box->setFrame(platform::Rect(0, y, width, box->frame().size.height));
    auto& value = labels_[field];
    const double height =
        isAddressField(field) ? addressFieldHeight(value->text(), value->frame().size.width) : kFieldHeight;
    box->setFrame(platform::Rect(0, y, width, height));
    const platform::Rect shown = value->frame();
    value->setFrame(platform::Rect(shown.origin.x, 0, shown.size.width, height));
    buttons_[field]->setFrame(box->bounds());
    if (auto divider = box->viewWithTag(kDividerTag)) {
      const platform::Rect line = divider->frame();
      divider->setFrame(platform::Rect(line.origin.x, height - 1, line.size.width, line.size.height));
    }
    y += height;
  }
  const platform::Rect details = userDetailsContainer_->frame();
  // Only the block is resized here; the row's own height comes from heightForUserCard through the
  // table.
  userDetailsContainer_->setFrame(platform::Rect(details.origin.x, details.origin.y, details.size.width, y));
}

// Acts only when the state has to change, so a second call with the same text does not shift
// again. Folding a plain phone field gives a shift of -36: the fields below move up, and the block
// and the row lose 36. Unfolding does the same with +36.
void ConnectionCardTableCell::hideIfEmptyContainer(platform::Label& label, platform::View& container) {
  const bool empty = label.text().empty();
  double shift = 0;
  if (empty && !container.isHidden()) {
    container.setHidden(true);
    shift = -container.frame().size.height;
  } else if (!empty && container.isHidden()) {
    container.setHidden(false);
    shift = container.frame().size.height;
  } else {
    return;
  }
  std::function<void(platform::View&)> moveLater = [&](platform::View& view) {
    for (const auto& sub : view.subviews()) {
      // Tags above the container's and up to 5006 are the fields below it. The divider's 123 and
      // the button's 1 lie under this range, so they stay in place within their box.
      if (sub->tag() > container.tag() && sub->tag() <= kLastContainerTag) {
        platform::Rect moved = sub->frame();
        moved.origin.y += shift;
        sub->setFrame(moved);
      }
      moveLater(*sub);
    }
  };
  moveLater(*this);
  platform::Rect details = userDetailsContainer_->frame();
  details.size.height += shift;
  userDetailsContainer_->setFrame(details);
  platform::Rect row = frame();
  row.size.height += shift;
  setFrame(row);
}

std::optional<std::string> ConnectionCardTableCell::addressForField(Field field) const {
  if (!userCard_) return std::nullopt;
  const KTUserCard& card = *userCard_;
  // The first three fields are read from the labels, so the address matches the text on screen; a
  // social label holds just the account name, so those links come from the card.
  switch (field) {
    case kEmail: return mailAddressForCardText(labels_[kEmail]->text());
    case kPhone: return phoneAddressForCardText(labels_[kPhone]->text());
    case kWeb: return webAddressForCardText(labels_[kWeb]->text());
    case kFacebook: return card.isAccountLinked("facebook") ? socialAddressForCardLink(card.fullFacebookURL()) : std::nullopt;
    case kTwitter: return card.isAccountLinked("twitter") ? socialAddressForCardLink(card.fullTwitterURL()) : std::nullopt;
    case kLinkedIn: return card.isAccountLinked("linkedin") ? socialAddressForCardLink(card.fullLinkedInURL()) : std::nullopt;
    case kGoogle: return card.isAccountLinked("google") ? socialAddressForCardLink(card.fullGoogleURL()) : std::nullopt;
    default: return std::nullopt;
  }
}

void ConnectionCardTableCell::openField(Field field) {
  // The address is worked out anew at the tap, so a reused row opens that of its present card, and
  // direct calls such as emailPressed pass the same checks as the button.
  if (auto address = addressForField(field)) platform::Application::sharedApplication().openURL(*address);
}

}  // namespace kestroval
