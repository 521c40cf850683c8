#include "ui/KTAddRemoveContextMenuTableViewCellDelegateHandler.h"

#include "ui/KTAddRemoveContextMenuTableViewCell.h"

namespace kestroval {

std::shared_ptr<KTAddRemoveContextMenuTableViewCellDelegateHandler>
KTAddRemoveContextMenuTableViewCellDelegateHandler::create() {
  return std::make_shared<KTAddRemoveContextMenuTableViewCellDelegateHandler>();
}

bool KTAddRemoveContextMenuTableViewCellDelegateHandler::contextMenuCellShouldShowMenu(ContextMenuTableViewCell& cell) {
  if (expandedCell().get() != &cell) return false;
  auto* row = dynamic_cast<ContextMenuTableViewCellDelegate*>(&cell);
  return row && row->contextMenuCellShouldShowMenu(cell);
}

void KTAddRemoveContextMenuTableViewCellDelegateHandler::contextMenuCellWillShowMenu(ContextMenuTableViewCell& cell) {
  hideExpandedCell();
  expandedCell_ = std::static_pointer_cast<ContextMenuTableViewCell>(cell.shared_from_this());
}

void KTAddRemoveContextMenuTableViewCellDelegateHandler::contextMenuCellDidHideMenu(ContextMenuTableViewCell& cell) {
  if (expandedCell().get() == &cell) expandedCell_.reset();
}

void KTAddRemoveContextMenuTableViewCellDelegateHandler::hideExpandedCell() {
  auto cell = expandedCell();
  if (!cell) return;
  expandedCell_.reset();
  cell->setMenuViewHiddenAnimatedCompletionHandler(true, true);
}

}  // namespace kestroval
