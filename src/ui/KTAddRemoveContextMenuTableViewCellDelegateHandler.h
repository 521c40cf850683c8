#pragma once
// The delegate shared by all rows of one list: a row opens only when it has a button to show, and at most
// one row of the list is open at a time (opening one closes the other). The list also calls
// hideExpandedCell when the user starts to scroll it.
#include <memory>

#include "ui/ContextMenuTableViewCell.h"

namespace kestroval {

class KTAddRemoveContextMenuTableViewCellDelegateHandler : public ContextMenuTableViewCellDelegate {
 public:
  static std::shared_ptr<KTAddRemoveContextMenuTableViewCellDelegateHandler> create();

  std::shared_ptr<ContextMenuTableViewCell> expandedCell() const { return expandedCell_.lock(); }
  void setExpandedCell(const std::shared_ptr<ContextMenuTableViewCell>& cell) { expandedCell_ = cell; }
  void hideExpandedCell();

  bool contextMenuCellShouldShowMenu(ContextMenuTableViewCell& cell) override;
  void contextMenuCellWillShowMenu(ContextMenuTableViewCell& cell) override;
  void contextMenuCellDidHideMenu(ContextMenuTableViewCell& cell) override;

 private:
  std::weak_ptr<ContextMenuTableViewCell> expandedCell_;  // not kept alive
};

}  // namespace kestroval
