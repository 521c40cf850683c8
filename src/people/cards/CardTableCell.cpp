/*
 * Lays out and fills a table row that shows one contact card, with a swipe menu for deleting it.
 * One function computes the frames of all texts and the card's height from the texts and a width;
 * the row height asked for in advance and the real layout both use it, so they agree as long as
 * both get the same texts and width. Filling the cell sets texts and images and only requests a
 * layout, which then reads the texts back from the labels. Dimming, glow and highlight are
 * separate effects on top and do not touch the frames.
 */
#include "people/cards/CardTableCell.h"

#include <algorithm>

#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/RemoteImageLoader.h"
#include "platform/kit/Screen.h"
#include "service/KTUserUtilities.h"
#include "ui/KTStringAdditions.h"

namespace kestroval {

namespace {

constexpr double kCardRowWidth = 320;
constexpr double kCardInset = 10;
constexpr double kCardTop = 5;
constexpr double kCardCoverHeight = 42;
constexpr double kCardAvatarSide = 52;
constexpr double kMarkSide = 18;
constexpr double kCoverFadeDuration = 0.3;
constexpr double kContactFontSize = 12;
constexpr double kContactLineHeight = 15;
constexpr double kContactHeaderGap = 11;
constexpr double kCardTextTop = kCardCoverHeight;
// The places of the web site and the contact row on a card where nothing above them wraps.
// cardTextFrames uses them as lower limits: longer texts push these rows down, shorter ones never
// pull them up.
constexpr double kWebSiteTop = kCardTextTop + 49;
constexpr double kContactRowTop = CardTableCell::kCardHeight - 30;

// What a card shows beside and under its avatar.
struct CardTexts {
  std::string name, title, company, webSite, email, phone;
};

// Where the card's texts go inside a card of a width: the name, title and company beside the avatar, the
// web site under the company, then the e-mail and phone columns along the bottom. Every text is shown
// whole: a name, title or company longer than its line wraps and pushes what lies under it down; a
// column takes the width its one line needs where the card has it (the phone at the middle as long as
// the e-mail leaves it room), a column without text gives its room to the other, and what still does not
// fit one line wraps, the card growing to hold it.
struct CardTextFrames {
  platform::Rect name, title, company, webSite, emailHeader, email, phoneHeader, phone;
  double cardHeight = CardTableCell::kCardHeight;
};

constexpr const char* kNameFont = "HelveticaNeue-Bold";
constexpr double kNameFontSize = 15;
constexpr double kNameLineHeight = 18;
constexpr const char* kTitleFont = "HelveticaNeue-Medium";
constexpr const char* kCompanyFont = "HelveticaNeue";
constexpr double kHeadingFontSize = 13;
constexpr double kHeadingLineHeight = 16;

// The height of a text wrapped in a width, at least one line's.
double wrappedHeight(const std::string& text, const char* font, double size, double lineHeight, double width) {
  // An empty text keeps one line's height, so a card without a title or company has its other
  // lines in the usual places.
  if (text.empty()) return lineHeight;
  return std::max(lineHeight, ktSizeWithFontConstrainedToSize(text, platform::Font::fontWithName(font, size), {width, 1e6}).height);
}

double wrappedHeight(const std::string& text, double width) {
  return wrappedHeight(text, "HelveticaNeue", kContactFontSize, kContactLineHeight, width);
}

// Measures in the same font and size as the e-mail and phone labels; another font here would make
// the column widths below wrong.
double oneLineWidth(const std::string& text) {
  return ktSizeWithFont(text, platform::Font::fontWithName("HelveticaNeue", kContactFontSize)).width;
}

// Works from top to bottom, each frame starting from the one above it, and touches no view, so it
// can run for a card that has no cell yet. Widths are held at zero or more for a row too narrow
// for the insets.
CardTextFrames cardTextFrames(const CardTexts& texts, double width) {
  const std::string& email = texts.email;
  const std::string& phone = texts.phone;
  CardTextFrames frames;
  // In a card 300 wide the texts start at 10 + 52 + 10 = 72 and are 300 - 72 - 10 = 218 wide.
  const double textX = 10 + kCardAvatarSide + 10;
  const double textWidth = std::max(0.0, width - textX - 10);
  // A text on one line leaves the next a point above its line's foot, as the card always set them; one that
  // wraps leaves the next under its last line.
  const auto below = [](const platform::Rect& text, double lineHeight) {
    return text.origin.y + (text.size.height > lineHeight ? text.size.height : lineHeight - 1);
  };
  frames.name = {textX, kCardTextTop + 2, textWidth,
                 wrappedHeight(texts.name, kNameFont, kNameFontSize, kNameLineHeight, textWidth)};
  frames.title = {textX, below(frames.name, kNameLineHeight), textWidth,
                  wrappedHeight(texts.title, kTitleFont, kHeadingFontSize, kHeadingLineHeight, textWidth)};
  frames.company = {textX, below(frames.title, kHeadingLineHeight), textWidth,
                    wrappedHeight(texts.company, kCompanyFont, kHeadingFontSize, kHeadingLineHeight, textWidth)};
  // With single lines the company starts at 76 and ends its step at 91, exactly kWebSiteTop, so
  // the limit and the flow meet without a jump.
  const double webSiteTop = std::max(kWebSiteTop, below(frames.company, kHeadingLineHeight));
  frames.webSite = {textX, webSiteTop, textWidth, wrappedHeight(texts.webSite, textWidth)};
  const double rowTop = std::max(kContactRowTop, frames.webSite.maxY() + 4);

  // The 30 is the margin of 10 on both sides and the gap of 10 between the columns. A card 300
  // wide leaves 270 to share.
  const double room = std::max(0.0, width - 30);
  double emailWidth = room / 2;
  if (email.empty() || phone.empty()) {
    // A lone e-mail also takes the gap, 280 of 300 points. With both texts empty the width is zero
    // and so is the phone's.
    emailWidth = email.empty() ? 0 : room + 10;
  } else {
    const double half = room / 2;
    const double needEmail = oneLineWidth(email);
    const double needPhone = oneLineWidth(phone);
    // Worked for a room of 270, half 135. Needs of 100 and 80 fit, and the e-mail takes 135, so
    // the phone starts at the middle. Needs of 160 and 80 fit too, the e-mail taking its 160.
    // Needs of 50 and 200 give the e-mail only 70, to leave the phone its 200. Needs of 220 and 90
    // do not fit: the phone keeps 90 and the e-mail wraps in 180. A phone longer than half gets no
    // more than half in that case.
    emailWidth = needEmail + needPhone <= room ? std::max(needEmail, std::min(half, room - needPhone))
                                               : room - std::min(needPhone, half);
  }
  // Without an e-mail the phone moves to the left margin; otherwise it starts after the margin,
  // the e-mail and the gap, and runs to the right margin.
  const double phoneX = email.empty() ? 10 : 20 + emailWidth;
  const double phoneWidth = phone.empty() ? 0 : std::max(0.0, width - 10 - phoneX);
  const double emailHeight = wrappedHeight(email, emailWidth);
  const double phoneHeight = wrappedHeight(phone, phoneWidth);
  frames.emailHeader = {10, rowTop, emailWidth, 12};
  frames.email = {10, rowTop + kContactHeaderGap, emailWidth, emailHeight};
  frames.phoneHeader = {phoneX, rowTop, phoneWidth, 12};
  frames.phone = {phoneX, rowTop + kContactHeaderGap, phoneWidth, phoneHeight};
  // The taller column decides. With one line each this is rowTop + 11 + 15 + 4 = rowTop + 30,
  // which is kCardHeight when the row stands at kContactRowTop; changing one of these numbers
  // means changing the 30 there too.
  frames.cardHeight = rowTop + kContactHeaderGap + std::max(emailHeight, phoneHeight) + 4;
  return frames;
}

std::shared_ptr<platform::Label> cardLabel(const char* font, double size, const platform::Color& color) {
  auto label = platform::Label::create();
  label->setFont(platform::Font::fontWithName(font, size));
  label->setTextColor(color);
  label->setBackgroundColor(platform::Color::clearColor());
  return label;
}

}  // namespace

// setUp is a second step because it calls shared_from_this, which works only once a shared pointer
// owns the cell, so not in the constructor.
std::shared_ptr<CardTableCell> CardTableCell::create() {
  auto cell = platform::View::make<CardTableCell>();
  cell->setUp();
  return cell;
}

CardTableCell::CardTableCell()
    : ContextMenuTableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(platform::Rect(0, 0, kCardRowWidth, kContentHeight));
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  const auto ink = platform::Color::fromRGB255(40, 46, 51);
  const auto muted = platform::Color::fromRGB255(128, 136, 143);

  // Added before the card so that it lies behind it, and transparent until setGlow fades it in.
  cardGlow_ = platform::ImageView::create();
  cardGlow_->setAlpha(0);
  actualContentView()->addSubview(cardGlow_);

  cardContentView_ = platform::View::create(platform::Rect(kCardInset, kCardTop, kCardRowWidth - 2 * kCardInset, kCardHeight));
  cardContentView_->setBackgroundColor(platform::Color::whiteColor());
  cardContentView_->setClipsToBounds(true);
  cardContentView_->layer().setCornerRadius(4);
  actualContentView()->addSubview(cardContentView_);

  cover_ = platform::ImageView::create();
  cover_->setContentMode(platform::ContentMode::ScaleAspectFill);
  cover_->setClipsToBounds(true);
  avatar_ = platform::ImageView::create();
  avatar_->setContentMode(platform::ContentMode::ScaleAspectFill);
  avatar_->setClipsToBounds(true);
  avatar_->setBackgroundColor(platform::Color::clearColor());
  name_ = cardLabel(kNameFont, kNameFontSize, ink);
  title_ = cardLabel(kTitleFont, kHeadingFontSize, ink);
  company_ = cardLabel(kCompanyFont, kHeadingFontSize, muted);
  webSite_ = cardLabel("HelveticaNeue", 12, platform::Color::fromRGB255(42, 127, 212));
  emailHeader_ = cardLabel("HelveticaNeue", 10, muted);
  phoneHeader_ = cardLabel("HelveticaNeue", 10, muted);
  email_ = cardLabel("HelveticaNeue", kContactFontSize, ink);
  phoneNumber_ = cardLabel("HelveticaNeue", kContactFontSize, ink);
  // The heights in cardTextFrames are those of wrapped text, so these labels must wrap without a
  // line limit to fill them. The two captions are left out, as they have a fixed height.
  for (const auto& address : {name_, title_, company_, webSite_, email_, phoneNumber_}) {
    address->setNumberOfLines(0);
    address->setLineBreakMode(platform::LineBreakMode::WordWrap);
  }
  // The list's type is spelled out because image views and labels have no common type to deduce.
  // The order is the stacking order: the avatar comes after the cover, which it partly overlaps.
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{
           cover_, avatar_, name_, title_, company_, webSite_, emailHeader_, phoneHeader_, email_, phoneNumber_}) {
    cardContentView_->addSubview(view);
  }
  fbIcon_ = platform::ImageView::createWithImage(platform::Image::imageNamed("card-mark-facebook"));
  twIcon_ = platform::ImageView::createWithImage(platform::Image::imageNamed("card-mark-twitter"));
  liIcon_ = platform::ImageView::createWithImage(platform::Image::imageNamed("card-mark-linkedin"));
  googleIcon_ = platform::ImageView::createWithImage(platform::Image::imageNamed("card-mark-google"));
  for (const auto& mark : {fbIcon_, twIcon_, liIcon_, googleIcon_}) cardContentView_->addSubview(mark);

  editButton_ = platform::Button::create();
  editButton_->setTitleForState(platform::localizedString("EDIT"), platform::ControlState::Normal);
  editButton_->setTitleColorForState(platform::Color::whiteColor(), platform::ControlState::Normal);
  editButton_->titleLabel()->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 13));
  editButton_->setBackgroundColor(platform::Color(0, 0, 0, 0.35));
  editButton_->layer().setCornerRadius(3);
  cardContentView_->addSubview(editButton_);
}

// Gives the row height for a card before a cell exists. A row of 320 leaves a card of 300, the
// same inset that layoutSubviews takes off; the last terms add the row's space around the card.
// All fields of CardTexts are strings, so a wrong order here would compile and only show in the
// heights.
double CardTableCell::contentHeightForCardOfUserInRowWidth(const KTUserCard& card, const KTUser& user, double rowWidth) {
  const double width = std::max(0.0, rowWidth - 2 * kCardInset);
  const CardTexts texts{user.name(), card.title, card.company, card.website, card.email, card.phone};
  return cardTextFrames(texts, width).cardHeight + kContentHeight - kCardHeight;
}

void CardTableCell::setUp() {
  slideToDeleteEnabled_ = true;
  // The row is cached as a bitmap, made at the screen's scale so that it is not blurred on a dense
  // display.
  layer().setShouldRasterize(true);
  layer().setRasterizationScale(platform::Screen::mainScreen().scale());

  const platform::Rect card = cardContentView_->frame();
  // The menu lies at the right edge as high as the card, and the flexible left margin keeps it
  // there when the row gets wider. layoutSubviews sets the height again once the card has its
  // texts.
  menuView_ = platform::View::create(platform::Rect(bounds().size.width - kMenuWidth, card.origin.y, 100, card.size.height));
  menuView_->setBackgroundColor(platform::Color::clearColor());
  menuView_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  deleteButton_ = platform::Button::create(platform::Rect(-10, 0, kMenuWidth, card.size.height));
  deleteButton_->setBackgroundColor(platform::Color::fromRGB255(251, 34, 38));
  deleteButton_->setOpaque(true);
  deleteButton_->setTitleForState(platform::localizedString("DELETE"), platform::ControlState::Normal);
  deleteButton_->setTitleColorForState(platform::Color::whiteColor(), platform::ControlState::Normal);
  // The cell owns the button, and the button owns this action, so a strong pointer here would keep
  // the cell alive for good.
  std::weak_ptr<CardTableCell> weak = std::static_pointer_cast<CardTableCell>(shared_from_this());
  deleteButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = weak.lock()) self->deleteButtonPressed();
      },
      platform::ControlEvents::TouchUpInside);
  menuView_->addSubview(deleteButton_);
  setContextMenuView(menuView_);

  // The captions are the same for each card, so they are set once and not when a card is shown.
  emailHeader_->setText(platform::localizedString("EMAIL_LOWERCASE"));
  phoneHeader_->setText(platform::localizedString("PHONE_LOWERCASE"));
  if (auto glow = platform::Image::imageNamed("card-glow")) {
    // The caps keep the glow's corners unstretched while its middle grows with the card.
    cardGlow_->setImage(glow->stretchableImageWithLeftCapWidthTopCapHeight(50, 50));
  }
  setNeedsLayout();
}

// The delegate is held weakly; once it is gone a press does nothing. The cell removes nothing
// itself, it only reports.
void CardTableCell::deleteButtonPressed() {
  if (auto d = cardDelegate_.lock()) d->deletePressedOnCard(*this);
}

// Can be called again for another card on the same cell, so each text, mark and image is set even
// when it is empty or unlinked.
void CardTableCell::layoutCellWithCardWithUser(const KTUserCard& card, const KTUser& user) {
  // setUp turns the menu on, so whoever wants a card without it has to clear the flag before this
  // call. The menu is only taken away here; setting the flag later does not bring it back.
  if (!slideToDeleteEnabled_) {
    if (menuView_) menuView_->removeFromSuperview();
    setContextMenuView(nullptr);
    actualContentView()->setBackgroundColor(platform::Color::clearColor());
  }
  name_->setText(user.name());
  title_->setText(card.title);
  company_->setText(card.company);
  email_->setText(card.email);
  phoneNumber_->setText(card.phone);
  webSite_->setText(card.website);
  // An account that is not linked has its mark dimmed, not hidden, so the marks keep their places.
  fbIcon_->setAlpha(card.isAccountLinked("facebook") ? 1.0 : kMarkDimAlpha);
  twIcon_->setAlpha(card.isAccountLinked("twitter") ? 1.0 : kMarkDimAlpha);
  liIcon_->setAlpha(card.isAccountLinked("linkedin") ? 1.0 : kMarkDimAlpha);
  googleIcon_->setAlpha(card.isAccountLinked("google") ? 1.0 : kMarkDimAlpha);

  auto& loader = platform::RemoteImageLoader::shared();
  if (KTUser::hasCachedProfileImage()) {
    // A load started for the card shown before could still finish and replace the cached image, so
    // it is cancelled first.
    loader.cancelImageLoadForView(*avatar_);
    avatar_->setImage(user.cachedProfileImage());
  } else {
    loader.setImageWithURL(avatar_, user.fullProfileImageURL(),
                           platform::Image::imageNamed(KTUserUtilities::profilePlaceholderForGender(user.gender)));
  }
  if (KTUser::hasCachedCoverImage()) {
    loader.cancelImageLoadForView(*cover_);
    cover_->setImage(user.cachedCoverImage());
  } else {
    // The callback holds the cover weakly, so a slow load does not keep a discarded view alive.
    // Only an image that was not in the cache fades in; a failed load or a cached image leaves the
    // alpha alone.
    std::weak_ptr<platform::ImageView> cover = cover_;
    loader.setImageWithURL(cover_, user.fullCoverImageURL(), platform::Image::imageNamed("cover-placeholder"),
                           [cover](std::shared_ptr<const platform::Image> image, const platform::Error*, bool fromCache) {
                             auto view = cover.lock();
                             if (!view || !image || fromCache) return;
                             view->setAlpha(0);
                             platform::View::animateWithDuration(kCoverFadeDuration, [cover] {
                               if (auto v = cover.lock()) v->setAlpha(1);
                             });
                           });
  }

  setBackgroundColor(platform::Color::clearColor());
  contentView()->setBackgroundColor(platform::Color::clearColor());
  // The glow spills over the row's edge.
  if (auto outer = actualContentView()->superview()) {
    if (auto twoUp = outer->superview()) twoUp->setClipsToBounds(false);
  }
  // The frames depend on the texts just set, so they have to be computed again.
  setNeedsLayout();
}

// A repeated call with the same dim does nothing, even if animate differs. The dimmed alpha
// depends on animate, while undimming always ends at 1.
void CardTableCell::setDimShouldAnimate(bool dim, bool animate) {
  if (dim == dim_) return;
  dim_ = dim;
  std::weak_ptr<platform::View> content = contentView();
  const double alpha = dim ? (animate ? kDimAnimatedAlpha : kDimAlpha) : 1.0;
  if (animate) {
    platform::View::animateWithDuration(kDimDuration, [content, alpha] {
      if (auto v = content.lock()) v->setAlpha(alpha);
    });
  } else {
    contentView()->setAlpha(alpha);
  }
}

// Always animated; the early return keeps repeated calls from starting the fade again.
void CardTableCell::setGlow(bool glow) {
  if (glow == glow_) return;
  glow_ = glow;
  std::weak_ptr<platform::ImageView> view = cardGlow_;
  platform::View::animateWithDuration(kDimDuration, [view, glow] {
    if (auto v = view.lock()) v->setAlpha(glow ? 1 : 0);
  });
}

void CardTableCell::prepareForReuse() {
  // An open swipe menu stays as it is; only the dimming goes.
  platform::TableViewCell::prepareForReuse();
  // Not animated, so the row does not fade in while it already shows its next card. For a cell
  // that is not dimmed this returns at once.
  setDimShouldAnimate(false, false);
}

// The scaling is animated whatever animated says, which goes only to the base class. The weak
// pointer lets the cell go away while the animation is pending.
void CardTableCell::setHighlighted(bool highlighted, bool animated) {
  ContextMenuTableViewCell::setHighlighted(highlighted, animated);
  std::weak_ptr<CardTableCell> weak = std::static_pointer_cast<CardTableCell>(shared_from_this());
  platform::View::animateWithDuration(kHighlightDuration, [weak, highlighted] {
    if (auto self = weak.lock()) {
      self->setTransform(highlighted ? platform::AffineTransform::makeScale(kHighlightScale, kHighlightScale)
                                     : platform::AffineTransform::identity());
    }
  });
}

void CardTableCell::layoutSubviews() {
  ContextMenuTableViewCell::layoutSubviews();
  // Read after the base class has done its layout, so that the width is the current one. It should
  // match the width used for the row height, or texts may wrap to more lines than the row has room
  // for.
  const double width = std::max(0.0, actualContentView()->bounds().size.width - 2 * kCardInset);
  // The texts are listed in the order of the fields of CardTexts, with the web site before the
  // e-mail.
  const CardTextFrames addresses = cardTextFrames(
      {name_->text(), title_->text(), company_->text(), webSite_->text(), email_->text(), phoneNumber_->text()}, width);
  // Only the card's y is kept; its x, width and height are set anew.
  platform::Rect card = cardContentView_->frame();
  card.size.height = addresses.cardHeight;
  cardContentView_->setFrame(platform::Rect(kCardInset, card.origin.y, width, card.size.height));
  // The glow reaches 8 points past the card on each side, so around a card at 10 and 300 wide it
  // runs from 2 to 318.
  cardGlow_->setFrame(platform::Rect(kCardInset - 8, card.origin.y - 8, width + 16, card.size.height + 16));
  cover_->setFrame(platform::Rect(0, 0, width, kCardCoverHeight));
  // The avatar starts 22 points above the cover's foot: from 20 to 72, with the cover ending at
  // 42.
  avatar_->setFrame(platform::Rect(10, kCardCoverHeight - 22, kCardAvatarSide, kCardAvatarSide));
  name_->setFrame(addresses.name);
  title_->setFrame(addresses.title);
  company_->setFrame(addresses.company);
  webSite_->setFrame(addresses.webSite);
  emailHeader_->setFrame(addresses.emailHeader);
  email_->setFrame(addresses.email);
  phoneHeader_->setFrame(addresses.phoneHeader);
  phoneNumber_->setFrame(addresses.phone);
  // A column without text has no caption either.
  emailHeader_->setHidden(email_->text().empty());
  phoneHeader_->setHidden(phoneNumber_->text().empty());
  // The four marks stand on the cover at 8, 31, 54 and 77, a step of 18 + 5.
  double markX = 8;
  for (const auto& mark : {fbIcon_, twIcon_, liIcon_, googleIcon_}) {
    mark->setFrame(platform::Rect(markX, 6, kMarkSide, kMarkSide));
    markX += kMarkSide + 5;
  }
  // On a card 300 wide the button runs from 242 to 292, 8 points from the edge like the first mark
  // on the left.
  editButton_->setFrame(platform::Rect(width - 58, 6, 50, 24));
  // The menu is adjusted only while it is in a view. It follows the card's height, so the delete
  // button covers a card that has grown with wrapped texts.
  if (menuView_ && menuView_->superview()) {
    menuView_->setFrame(platform::Rect(bounds().size.width - kMenuWidth, card.origin.y, 100, card.size.height));
    deleteButton_->setFrame(platform::Rect(-10, 0, kMenuWidth, card.size.height));
  }
}

}  // namespace kestroval
