#include "platform/kit/ActionSheet.h"

#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/Toolbar.h"

namespace platform {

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

std::shared_ptr<ActionSheet> ActionSheet::visibleActionSheet() {
  return std::dynamic_pointer_cast<ActionSheet>(visiblePresentation());
}

int ActionSheet::firstOtherButtonIndex() const {
  for (int i = 0; i < numberOfButtons(); ++i)
    if (i != cancelButtonIndex() && i != destructiveIndex_) return i;
  return -1;
}

void ActionSheet::showAnchored(Anchor anchor, const std::shared_ptr<View>& view) {
  anchor_ = anchor;
  anchorView_ = view;
  present();
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) { showAnchored(Anchor::View, view); }
void ActionSheet::showFromToolbar(const std::shared_ptr<Toolbar>& toolbar) { showAnchored(Anchor::Toolbar, toolbar); }
void ActionSheet::showFromBarButtonItemAnimated(const std::shared_ptr<BarButtonItem>& item, bool) {
  showAnchored(Anchor::BarButtonItem, item ? item->view() : nullptr);
}
void ActionSheet::showFromRectInViewAnimated(const Rect&, const std::shared_ptr<View>& view, bool) {
  showAnchored(Anchor::Rect, view);
}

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
  Rect b = bounds();
  double width = b.size.width - 16;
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
    if (button->superview() != panel()) panel()->addSubview(button);
    button->setFrame(Rect(0, y, width, kButtonHeight));
    y += kButtonHeight;
  }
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
  panel()->setHidden(y <= 0);
  panel()->setFrame(Rect(8, bottom - y, width, y));
}

}  // namespace platform
