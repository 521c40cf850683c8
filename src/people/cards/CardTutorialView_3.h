#pragma once
// The card tutorial's last page: TUT_CONTACT_CARDS_HEADER_3 with CARD_TUTORIAL_THREE and the button
// ADD_MY_FIRST_CARD, which tells the page's delegate.
#include <functional>
#include <memory>

#include "people/cards/CardTutorialPage.h"

namespace platform {
class Button;
}

namespace kestroval {

class CardTutorialView_3;

class CardTutorialPageDelegate {
 public:
  virtual ~CardTutorialPageDelegate() = default;
  virtual void addCardPressed(CardTutorialView_3& page) = 0;
};

class CardTutorialView_3 : public CardTutorialPage {
 public:
  static constexpr double kButtonWidth = 220;
  static constexpr double kButtonHeight = 44;

  static std::shared_ptr<CardTutorialView_3> newCardTutorialView();

  std::shared_ptr<platform::Label> targetedSharingLabel() const { return headlineLabel(); }
  std::shared_ptr<platform::Button> addCardButton() const { return addCardButton_; }
  std::shared_ptr<CardTutorialPageDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<CardTutorialPageDelegate> delegate) { delegate_ = std::move(delegate); }
  // A delegate that runs the action, kept by the page (the tutorial's keeper only holds a function).
  void setAddCardAction(std::function<void()> action);

  void localize() override;
  void renderView();
  void addCardPressed();

 protected:
  CardTutorialView_3();
  double partBelowHeight() const override { return kButtonHeight; }
  void placeParts(double top, double bottom) override;

 private:
  std::shared_ptr<platform::Button> addCardButton_;
  std::weak_ptr<CardTutorialPageDelegate> delegate_;
  std::shared_ptr<CardTutorialPageDelegate> keptDelegate_;
};

}  // namespace kestroval
