#pragma once
// The card tutorial's first page: CONTACT_CARDS with CARD_TUTORIAL_ONE, and a card picture that appears
// 0.3 s after the page was made and fades in.
#include <memory>

#include "people/cards/CardTutorialPage.h"

namespace platform {
class ImageView;
class Timer;
}  // namespace platform

namespace kestroval {

class CardTutorialView_1 : public CardTutorialPage {
 public:
  static constexpr double kShowCardDelay = 0.3;
  static constexpr double kShowCardDuration = 0.3;

  static std::shared_ptr<CardTutorialView_1> newCardTutorialView();

  std::shared_ptr<platform::ImageView> cardImg() const { return cardImg_; }
  std::shared_ptr<platform::Label> contactCardsLabel() const { return headlineLabel(); }
  void localize() override;
  void renderView();
  void showCard();

 protected:
  CardTutorialView_1();
  double partAboveHeight() const override;
  void placeParts(double top, double bottom) override;

 private:
  std::shared_ptr<platform::ImageView> cardImg_;
  std::shared_ptr<platform::Timer> showCardTimer_;
};

}  // namespace kestroval
