#pragma once
// What the context menu tells the drawer that holds it: a chosen row (none: just close), or a request to
// open or close. Every operation is optional; the defaults do nothing.
#include <memory>

namespace kestroval {

class KTObjectLink;

class ContextMenuProtocol {
 public:
  virtual ~ContextMenuProtocol() = default;
  virtual void hideMenu() {}
  virtual void showMenu() {}
  virtual void hideMenuWithLink(const std::shared_ptr<KTObjectLink>& link) { (void)link; }
};

}  // namespace kestroval
