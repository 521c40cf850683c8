/*
 * Lays out and runs a sheet of buttons in one of two forms: a panel at the bottom of the screen
 * with the cancel button in a block of its own, or, on a pad, a popover. The show methods record
 * what the sheet was opened from and then present it; layout reads that record to choose the form
 * and place the panel. Popover layout also settles the arrow's direction, which drawing uses
 * afterwards. Events of the presentation are passed on to the delegate.
 */
#include "platform/kit/ActionSheet.h"

#include <algorithm>

#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/PopoverArrow.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Toolbar.h"
#include "platform/kit/Touch.h"

namespace platform {

// An empty title leaves its button out. The order of adding fixes the indexes the delegate gets:
// with "Delete", "Copy", "Share" and "Cancel", counted from 0, destructive is 0, the others 1 and
// 2, and cancel 3.
std::shared_ptr<ActionSheet> ActionSheet::create(const std::string& title, std::weak_ptr<ActionSheetDelegate> delegate,
                                                 const std::string& cancelButtonTitle,
                                                 const std::string& destructiveButtonTitle,
                                                 const std::vector<std::string>& otherButtonTitles) {
  auto sheet = View::make<ActionSheet>();
  sheet->setTitle(title);
  sheet->titleLabel()->setFont(Font::systemFontOfSize(13));
  sheet->titleLabel()->setTextColor(Color::fromRGB255(143, 143, 143));
  sheet->delegate_ = std::move(delegate);
  if (!destructiveButtonTitle.empty()) sheet->destructiveIndex_ = sheet->addButtonWithTitle(destructiveButtonTitle);
  for (const auto& t : otherButtonTitles) sheet->addButtonWithTitle(t);
  if (!cancelButtonTitle.empty()) sheet->setCancelButtonIndex(sheet->addButtonWithTitle(cancelButtonTitle));
  return sheet;
}

// Gives null when what is visible is another kind of presentation.
std::shared_ptr<ActionSheet> ActionSheet::visibleActionSheet() {
  return std::dynamic_pointer_cast<ActionSheet>(visiblePresentation());
}

// Gives -1 when there are only cancel and destructive buttons, or none.
int ActionSheet::firstOtherButtonIndex() const {
  for (int i = 0; i < numberOfButtons(); ++i)
    if (i != cancelButtonIndex() && i != destructiveIndex_) return i;
  return -1;
}

// The anchor has to be set before present(), as layout depends on it. The arrow is reset so that a
// direction from an earlier showing is not drawn.
void ActionSheet::showAnchored(Anchor anchor, const std::shared_ptr<View>& view, const Rect& rect) {
  anchor_ = anchor;
  anchorView_ = view;
  anchorRect_ = rect;
  arrow_ = PopoverArrowDirection::Unknown;
  present();
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) {
  showAnchored(Anchor::View, view, view ? view->bounds() : Rect());
}
void ActionSheet::showFromToolbar(const std::shared_ptr<Toolbar>& toolbar) {
  showAnchored(Anchor::Toolbar, toolbar, toolbar ? toolbar->bounds() : Rect());
}
void ActionSheet::showFromBarButtonItemAnimated(const std::shared_ptr<BarButtonItem>& item, bool) {
  // An item without a view leaves nothing to point at, and the popover is then centred.
  auto view = item ? item->view() : nullptr;
  showAnchored(Anchor::BarButtonItem, view, view ? view->bounds() : Rect());
}
void ActionSheet::showFromRectInViewAnimated(const Rect& rect, const std::shared_ptr<View>& view, bool) {
  showAnchored(Anchor::Rect, view, rect);
}

bool ActionSheet::isShownAsPopover() const {
  return anchor_ != Anchor::None && Screen::mainScreen().idiom() == UserInterfaceIdiom::Pad;
}

Rect ActionSheet::popoverFrame() const {
  return isShownAsPopover() ? panelFrame() : Rect();
}

// Only a bar button item or a rectangle is pointed at; a sheet shown from a view or toolbar has no
// arrow. The rectangle goes through the common space that nullptr stands for, because the view and
// the sheet need not share a parent. It is worked out anew at each call, so it follows a view that
// has moved.
std::optional<Rect> ActionSheet::pointedAt() const {
  if (anchor_ != Anchor::BarButtonItem && anchor_ != Anchor::Rect) return std::nullopt;
  auto view = anchorView_.lock();
  if (!view || !view->window()) return std::nullopt;
  return convertRectFromView(view->convertRectToView(anchorRect_, nullptr), nullptr);
}

// The delegate was handed over as a weak pointer and may be gone by now, so it is looked up again
// for each event.
void ActionSheet::willPresent() {
  if (auto d = delegate()) d->willPresentActionSheet(*this);
}
void ActionSheet::didPresent() {
  if (auto d = delegate()) d->didPresentActionSheet(*this);
}
void ActionSheet::clickedButtonAtIndex(int index) {
  if (auto d = delegate()) d->actionSheetClickedButtonAtIndex(*this, index);
}
void ActionSheet::willDismissWithButtonIndex(int index) {
  if (auto d = delegate()) d->actionSheetWillDismissWithButtonIndex(*this, index);
}
void ActionSheet::didDismissWithButtonIndex(int index) {
  if (auto d = delegate()) d->actionSheetDidDismissWithButtonIndex(*this, index);
}

void ActionSheet::layoutSubviews() {
  View::layoutSubviews();
  if (isShownAsPopover()) {
    layoutAsPopover();
    return;
  }
  setBackgroundColor(Color::colorWithWhite(0, 0.4));
  Rect b = bounds();
  double width = b.size.width - 16;
  auto cancel = buttonAtIndex(cancelButtonIndex());
  // Popover layout hides this button, so it must be shown again if the form changes.
  if (cancel) cancel->setHidden(false);
  const double rows = layoutPanelRows(width);
  // On a screen of 320 by 568 the panel is 304 wide and the cancel block ends at 560; the rows
  // then end 8 above that block.
  double bottom = b.size.height - 8;
  if (cancel) {
    if (!cancelBlock_) {
      cancelBlock_ = createButtonGroup();
      addSubview(cancelBlock_);
    }
    cancelBlock_->setHidden(false);
    cancelBlock_->addSubview(cancel);
    cancel->setFrame(Rect(0, 0, width, kButtonHeight));
    cancelBlock_->setFrame(Rect(8, bottom - kButtonHeight, width, kButtonHeight));
    bottom -= kButtonHeight + 8;
  } else if (cancelBlock_) {
    cancelBlock_->setHidden(true);
  }
  // Rows that would pass the status bar scroll.
  const double y = placeScrollingContent(0, width, rows, bottom - kScreenMargin);
  panel()->setHidden(y <= 0);
  panel()->setFrame(Rect(8, bottom - y, width, y));
}

// Used by both forms. Returns the full height of title and rows, before any limit that makes them
// scroll. A title 16 high puts the first button at 40, with 12 above and below it. The cancel
// button is skipped, as each form treats it in its own way.
double ActionSheet::layoutPanelRows(double width) {
  double y = 0;
  if (!title().empty()) {
    Size s = titleLabel()->sizeThatFits({width - 30, 0});
    titleLabel()->setFrame(Rect(15, 12, width - 30, s.height));
    y = s.height + 24;
  }
  auto cancel = buttonAtIndex(cancelButtonIndex());
  for (int i = 0; i < numberOfButtons(); ++i) {
    auto button = buttonAtIndex(i);
    if (!button || button == cancel) continue;
    if (i == destructiveIndex_) button->setTitleColorForState(Color::fromRGB255(255, 59, 48), ControlState::Normal);
    // Moved only when it is elsewhere, so repeated layout does not add it again.
    if (button->superview() != scrollingContent()) scrollingContent()->addSubview(button);
    button->setFrame(Rect(0, y, width, kButtonHeight));
    y += kButtonHeight;
  }
  return y;
}

void ActionSheet::layoutAsPopover() {
  // Nothing dims the screen around a popover.
  setBackgroundColor(Color::clearColor());
  const double width = kPopoverWidth;
  if (auto cancel = buttonAtIndex(cancelButtonIndex())) cancel->setHidden(true);
  if (cancelBlock_) cancelBlock_->setHidden(true);
  const double rows = layoutPanelRows(width);
  Rect frame;
  if (auto anchor = pointedAt()) {
    // Shortened, when it must be, to the room beside what it points at.
    frame = PopoverController::frameForAnchor(*anchor, Size(width, rows), bounds(), PopoverArrowDirection::Any, &arrow_);
  } else {
    arrow_ = PopoverArrowDirection::Unknown;
    const double shown = std::min(rows, bounds().size.height - 2 * kScreenMargin);
    frame = Rect(bounds().midX() - width / 2, bounds().midY() - shown / 2, width, shown);
  }
  const double y = placeScrollingContent(0, width, rows, frame.size.height);
  panel()->setHidden(y <= 0);
  panel()->setFrame(frame);
  // The arrow is painted by drawRect outside the panel, so moving the panel alone would leave it
  // in the old place.
  setNeedsDisplay();
}

void ActionSheet::drawRect(GraphicsContext& context, const Rect& rect) {
  View::drawRect(context, rect);
  if (!isShownAsPopover()) return;
  if (auto anchor = pointedAt())
    drawPopoverArrow(context, panel()->frame(), *anchor, arrow_, PopoverController::kArrowLength, panel()->backgroundColor());
}

// Only a visible popover treats a tap beside the panel as cancel; otherwise touches take the usual
// path.
void ActionSheet::touchesEnded(const TouchSet& touches, const Event& event) {
  if (!isShownAsPopover() || !isVisible() || touches.empty()) {
    View::touchesEnded(touches, event);
    return;
  }
  // A tap beside the popover closes it as its (hidden) cancel button would.
  if (panel()->frame().containsPoint(touches.front()->locationInView(this))) return;
  // When no button could be pressed, as in a sheet made without a cancel title, the sheet is
  // dismissed directly with the cancel index.
  if (!pressButtonAtIndex(cancelButtonIndex())) dismissWithClickedButtonIndexAnimated(cancelButtonIndex(), true);
}

}  // namespace platform
