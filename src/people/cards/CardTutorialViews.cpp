// The three pages of the card tutorial.
#include <nlohmann/json.hpp>

#include "people/cards/CardTutorialView_1.h"
#include "people/cards/CardTutorialView_2.h"
#include "people/cards/CardTutorialView_3.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"

namespace kestroval {

namespace {

constexpr double kCardPictureWidth = 240;
constexpr double kCardPictureHeight = 150;

// Turns a plain function into a page delegate, so that setAddCardAction and setDelegate share one
// path through addCardPressed. The function may be empty, and since calling an empty std::function
// throws, it is tested first.
class ActionRelay : public CardTutorialPageDelegate {
 public:
  explicit ActionRelay(std::function<void()> action) : action_(std::move(action)) {}
  void addCardPressed(CardTutorialView_3&) override {
    if (action_) action_();
  }

 private:
  std::function<void()> action_;
};

}  // namespace

// ---- page 1

std::shared_ptr<CardTutorialView_1> CardTutorialView_1::newCardTutorialView() {
  // Texts and timer are set up here and not in the constructor, because renderView calls
  // shared_from_this, which needs the page to be owned by a shared pointer already.
  auto page = platform::View::make<CardTutorialView_1>();
  page->localize();
  page->renderView();
  return page;
}

CardTutorialView_1::CardTutorialView_1() {
  cardImg_ = platform::ImageView::create(platform::Rect(0, 0, kCardPictureWidth, kCardPictureHeight));
  cardImg_->setImage(platform::Image::imageNamed("card-tutorial-card"));
  addSubview(cardImg_);
}

void CardTutorialView_1::localize() {
  textLabel()->setText(platform::localizedString("CARD_TUTORIAL_ONE"));
  contactCardsLabel()->setText(platform::localizedString("CONTACT_CARDS"));
}

// Hides the picture and starts a one-shot timer for showCard. The timer's function holds the page
// weakly, so a page released within the 0.3 seconds is not kept alive for it and showCard is not
// called.
void CardTutorialView_1::renderView() {
  cardImg_->setHidden(true);
  std::weak_ptr<CardTutorialView_1> weak = std::static_pointer_cast<CardTutorialView_1>(shared_from_this());
  showCardTimer_ = platform::Timer::scheduledTimer(kShowCardDelay, false, [weak](platform::Timer&) {
    if (auto self = weak.lock()) self->showCard();
  });
}

void CardTutorialView_1::showCard() {
  // Alpha goes to 0 before the picture is unhidden, so that it does not flash at full strength
  // before the fade.
  cardImg_->setAlpha(0);
  cardImg_->setHidden(false);
  std::weak_ptr<platform::ImageView> image = cardImg_;
  platform::View::animateWithDuration(kShowCardDuration, [image] {
    if (auto view = image.lock()) view->setAlpha(1);
  });
}

// The height counts even while the picture is hidden, so the texts already stand in their final
// place when it fades in.
double CardTutorialView_1::partAboveHeight() const { return kCardPictureHeight; }

void CardTutorialView_1::placeParts(double top, double) {
  // layoutSubviews put the headline 150 + 24 below the start of the stack, so taking both off
  // again brings the picture to that start: with top at 204 its y is 204 - 150 - 24 = 30.
  const double gap = top - kCardPictureHeight;
  cardImg_->setFrame(platform::Rect((bounds().size.width - kCardPictureWidth) / 2, gap - 24, kCardPictureWidth, kCardPictureHeight));
}

// ---- page 2

std::shared_ptr<CardTutorialView_2> CardTutorialView_2::newCardTutorialView() {
  auto page = platform::View::make<CardTutorialView_2>();
  page->localize();
  return page;
}

void CardTutorialView_2::localize() {
  textLabel()->setText(platform::localizedString("CARD_TUTORIAL_TWO"));
  multipleAliasesLabel()->setText(platform::localizedString("TUT_CONTACT_CARDS_HEADER_2"));
}

// ---- page 3

std::shared_ptr<CardTutorialView_3> CardTutorialView_3::newCardTutorialView() {
  auto page = platform::View::make<CardTutorialView_3>();
  page->localize();
  page->renderView();
  return page;
}

CardTutorialView_3::CardTutorialView_3() {
  addCardButton_ = platform::Button::create(platform::Rect(0, 0, kButtonWidth, kButtonHeight));
  addCardButton_->setTitleColorForState(platform::Color::whiteColor(), platform::ControlState::Normal);
  addCardButton_->titleLabel()->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 17));
  addSubview(addCardButton_);
}

void CardTutorialView_3::localize() {
  textLabel()->setText(platform::localizedString("CARD_TUTORIAL_THREE"));
  targetedSharingLabel()->setText(platform::localizedString("TUT_CONTACT_CARDS_HEADER_3"));
  addCardButton_->setTitleForState(platform::localizedString("ADD_MY_FIRST_CARD"), platform::ControlState::Normal);
}

void CardTutorialView_3::renderView() {
  if (auto image = platform::Image::imageNamed("blue-button-flat")) {
    addCardButton_->setBackgroundImageForState(image->stretchableImageWithLeftCapWidthTopCapHeight(14, 14),
                                               platform::ControlState::Normal);
  }
  std::weak_ptr<CardTutorialView_3> weak = std::static_pointer_cast<CardTutorialView_3>(shared_from_this());
  // Old actions are cleared first, so that rendering the page again does not make one tap call
  // addCardPressed twice.
  addCardButton_->removeAllTargetActions();
  addCardButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = weak.lock()) self->addCardPressed();
      },
      platform::ControlEvents::TouchUpInside);
}

void CardTutorialView_3::setAddCardAction(std::function<void()> action) {
  // delegate_ is weak, so the relay needs keptDelegate_ to stay alive past this call. A delegate
  // set before is replaced.
  keptDelegate_ = std::make_shared<ActionRelay>(std::move(action));
  delegate_ = keptDelegate_;
}

void CardTutorialView_3::addCardPressed() {
  if (auto d = delegate_.lock()) d->addCardPressed(*this);
}

void CardTutorialView_3::placeParts(double, double bottom) {
  // The 24 points match the double gap that layoutSubviews counts above a lower part, so the
  // button ends where the measured stack ends.
  addCardButton_->setFrame(platform::Rect((bounds().size.width - kButtonWidth) / 2, bottom + 24, kButtonWidth, kButtonHeight));
}

}  // namespace kestroval
