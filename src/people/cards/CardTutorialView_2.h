#pragma once
// The card tutorial's second page: TUT_CONTACT_CARDS_HEADER_2 with CARD_TUTORIAL_TWO.
#include <memory>

#include "people/cards/CardTutorialPage.h"

namespace kestroval {

class CardTutorialView_2 : public CardTutorialPage {
 public:
  static std::shared_ptr<CardTutorialView_2> newCardTutorialView();
  std::shared_ptr<platform::Label> multipleAliasesLabel() const { return headlineLabel(); }
  void localize() override;

 protected:
  CardTutorialView_2() = default;
};

}  // namespace kestroval
