/*
 * Ties an action to the controller that performs it and passes the outcome back. Both references
 * are weak, so an action never keeps the screen alive, and a report made after the controller is
 * gone, or before keepController ran, does nothing.
 */
#include "people/scanner/ResultAction.h"

#include "people/scanner/ResultActionDelegate.h"
#include "platform/foundation/Log.h"
#include "platform/kit/ViewController.h"

namespace kestroval {

std::string ResultAction::title() const { return "Abstract Action"; }

void ResultAction::performActionWithControllerShouldConfirm(const std::shared_ptr<platform::ViewController>& controller,
                                                            bool) {
  keepController(controller);
  KT_LOG("ResultAction: an abstract action has nothing to perform");
  reportEndWithoutCompletion();
}

void ResultAction::keepController(const std::shared_ptr<platform::ViewController>& controller) {
  controller_ = controller;
  // The cast gives null for a controller that is no ResultActionDelegate; it is still kept, but
  // reports go nowhere.
  delegate_ = std::dynamic_pointer_cast<ResultActionDelegate>(controller);
}

void ResultAction::reportEndWithoutCompletion() {
  if (auto delegate = delegate_.lock()) delegate->actionDidEndWithoutCompletion(*this);
}

void ResultAction::reportCompletion() {
  if (auto delegate = delegate_.lock()) delegate->actionDidComplete(*this);
}

}  // namespace kestroval
