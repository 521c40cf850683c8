#pragma once
// The platform's search display with one change on tablets: activation keeps the navigation bar as it is
// (it is hidden only around the platform's own activation) and moves the keyboard focus itself.
#include <memory>

#include "platform/kit/SearchDisplayController.h"

namespace kestroval {

class KTSearchDisplayController : public platform::SearchDisplayController {
 public:
  static std::shared_ptr<KTSearchDisplayController> create(std::shared_ptr<platform::SearchBar> searchBar,
                                                           std::shared_ptr<platform::ViewController> contents);
  void setActiveAnimated(bool active, bool animated) override;

 protected:
  KTSearchDisplayController(std::shared_ptr<platform::SearchBar> searchBar,
                            std::shared_ptr<platform::ViewController> contents)
      : SearchDisplayController(std::move(searchBar), std::move(contents)) {}
};

}  // namespace kestroval
