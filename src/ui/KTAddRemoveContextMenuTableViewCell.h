#pragma once
// A list row that a swipe to the left opens onto one square button: a plus on the theme's accent colour
// (state 1, add) or a minus on red (state 2, remove), or, while what the row would add to is held by
// another program, a grey "Not now" that neither adds nor removes (state 3, held). State 0 reveals nothing
// and the row does not open. The list decides each row's state and what a press does.
#include <functional>
#include <memory>

#include "ui/ContextMenuTableViewCell.h"

namespace kestroval {

class KTAddRemoveContextMenuTableViewCell : public ContextMenuTableViewCell,
                                            public ContextMenuTableViewCellDelegate {
 public:
  enum ContextMenuState : unsigned { kNone = 0, kAdd = 1, kRemove = 2, kHeld = 3 };
  static constexpr double kButtonWidth = 66;
  static constexpr double kHeldFontSize = 13;
  static constexpr double kDimmedAlpha = 0.7;
  static constexpr double kDimDuration = 0.2;

  static std::shared_ptr<KTAddRemoveContextMenuTableViewCell> create(
      platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
      const std::string& reuseIdentifier = "");

  unsigned contextMenuState() const { return contextMenuState_; }
  // Builds the revealed view for 1, 2 and 3 at the row's size of that moment; 0 removes it.
  void setContextMenuState(unsigned state);
  using Callback = std::function<void(unsigned state)>;
  const Callback& contextButtonPressedCallback() const { return callback_; }
  void setContextButtonPressedCallback(Callback callback) { callback_ = std::move(callback); }
  std::shared_ptr<platform::Button> contextButton() const { return button_; }

  void contextButtonPressed();
  void highlightedDim();
  void highlightedReset();

  // The row answers the menu question for itself: only rows with a button open.
  bool contextMenuCellShouldShowMenu(ContextMenuTableViewCell&) override { return contextMenuState_ != kNone; }

 protected:
  KTAddRemoveContextMenuTableViewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

 private:
  unsigned contextMenuState_ = kNone;
  Callback callback_;
  std::shared_ptr<platform::Button> button_;
};

}  // namespace kestroval
