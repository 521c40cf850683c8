#pragma once
// How the card-sharing overlay answers the screen that showed it.
#include "data/KTUserCard.h"
#include "data/KTUserConnection.h"

namespace kestroval {

class ShareCardsDelegate {
 public:
  virtual ~ShareCardsDelegate() = default;
  // Share this card with this attendee.
  virtual void shareCardSelectedWithConnection(const KTUserCard& card, const KTUserConnection& connection) = 0;
  // The user quit.
  virtual void shareCardCancel() = 0;
  // The user wants to create a card first.
  virtual void shareCardCreateCardWithConnection(const KTUserConnection& connection) = 0;
};

}  // namespace kestroval
