/*
 * Fills slots of the account drawer and of the application shell with factories for the card and
 * connection screens. The owners of the slots can so open these screens without including their
 * headers. Each screen or page is made inside its lambda, when the slot is called, so the function
 * has to run before the drawer or the shell needs them.
 */
#include "people/cards/CardScreensInstaller.h"

#include "home/drawer/ContextMenuAccountScreens.h"
#include "people/cards/CardTutorialView_1.h"
#include "people/cards/CardTutorialView_2.h"
#include "people/cards/CardTutorialView_3.h"
#include "people/cards/CardsListViewController.h"
#include "people/connections/ConnectionsListViewController.h"
#include "platform/foundation/SlotFill.h"
#include "ui/KTAppShell.h"

namespace kestroval {

void installCardScreens() {
  // The cards list opens only from the drawer, in its modal and signed in: no link names it.
  platform::fillSlot(ContextMenuAccountScreens::shared().makeCardsListViewController,
                     []() -> ContextMenuAccountScreens::Controller { return CardsListViewController::create(); });
  platform::fillSlot(ContextMenuAccountScreens::shared().makeConnectionsListViewController,
                     []() -> ContextMenuAccountScreens::Controller { return ConnectionsListViewController::create(); });
  // Pages are numbered from 1. Only the third takes the add-card action, so the first two ignore
  // the callback; another number gives null, which the slot's caller has to expect.
  platform::fillSlot(KTAppShell::shared().newCardTutorialView,
                     [](int page, std::function<void()> addCardPressed) -> std::shared_ptr<platform::View> {
                       switch (page) {
                         case 1: return CardTutorialView_1::newCardTutorialView();
                         case 2: return CardTutorialView_2::newCardTutorialView();
                         case 3: {
                           auto last = CardTutorialView_3::newCardTutorialView();
                           last->setAddCardAction(std::move(addCardPressed));
                           return last;
                         }
                         default: return nullptr;
                       }
                     });
}

}  // namespace kestroval
