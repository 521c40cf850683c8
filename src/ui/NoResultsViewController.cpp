#include "ui/NoResultsViewController.h"

#include "platform/kit/InterfaceRegistry.h"
#include "ui/KTListInterfaces.h"

namespace kestroval {

std::shared_ptr<NoResultsViewController> NoResultsViewController::create() {
  struct Made : NoResultsViewController {};
  return std::make_shared<Made>();
}

void NoResultsViewController::loadView() {
  registerListInterfaces();
  auto loaded = platform::InterfaceRegistry::shared().loadInterfaceNamed("NoResultsViewController");
  if (!loaded || !loaded->firstObject()) {
    ViewController::loadView();
    return;
  }
  setView(loaded->firstObject());
  noResultsLabel_ = loaded->outlet<platform::Label>("noResultsLabel");
  if (auto label = noResultsLabel()) label->setText(messageString_);
}

void NoResultsViewController::setMessageString(const std::string& message) {
  messageString_ = message;
  if (auto label = noResultsLabel()) label->setText(message);
}

}  // namespace kestroval
