#pragma once
// The base of screens shown in a modal navigation container: a DONE button that dismisses, a themed
// title label while presented modally, and a back button titled "Back".
#include "app/screens/ModularViewController.h"

namespace kestroval {

class ModalViewController : public ModularViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void setTitle(const std::string& title) override;
  // Closes the container and lets the main stack's next presentation cover the screen again.
  void dismiss() override;
  void dismissKeyboard();
};

}  // namespace kestroval
