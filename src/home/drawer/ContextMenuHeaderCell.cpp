/*
 * Makes the strip that heads a group: a translucent dark tint with the title label above it. The
 * static builder creates a controller, asks for its view, which runs loadView and then
 * viewDidLoad, and only afterwards sizes the strip and sets the text, because the label does not
 * exist before that.
 */
#include "home/drawer/ContextMenuHeaderCell.h"

#include "app/screens/KTDevice.h"
#include "platform/foundation/Text.h"
#include "platform/kit/Label.h"

namespace kestroval {

std::shared_ptr<platform::View> ContextMenuHeaderCell::headingViewWithTitle(const std::string& title, double width) {
  auto heading = std::make_shared<ContextMenuHeaderCell>();
  auto view = heading->view();
  view->setFrame(platform::Rect(0, 0, width, kHeight));
  heading->titleLabel()->setText(platform::uppercaseString(title));
  return view;
}

void ContextMenuHeaderCell::loadView() {
  auto root = platform::View::create(platform::Rect(0, 0, 320, kHeight));
  root->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  // The tint is a view of its own, under the title: the table places a heading's leading label itself.
  auto tint = platform::View::create(root->bounds());
  tint->setBackgroundColor(platform::Color(0, 0, 0, 0.35));
  tint->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  root->addSubview(tint);
  // The width keeps 15 points free on the right: 320 - 65 - 15 = 240.
  titleLabel_ = platform::Label::create(platform::Rect(kTitleX, 0, 320 - kTitleX - 15, kHeight));
  titleLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 11));
  titleLabel_->setTextColor(platform::Color(1, 1, 1, 0.6));
  root->addSubview(titleLabel_);
  setView(root);
}

void ContextMenuHeaderCell::viewDidLoad() {
  platform::ViewController::viewDidLoad();
  // On a tablet the title starts at 65 - 50 = 15; its width stays the same.
  if (KTDevice::isPad()) titleLabel_->setFrame(titleLabel_->frame().offsetBy(-kTabletShift, 0));
}

}  // namespace kestroval
