#include "platform/kit/AlertPresentation.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/Window.h"

namespace platform {

void Application::alertDidShow(const std::shared_ptr<View>& alert) {
  if (alert && std::find(alerts_.begin(), alerts_.end(), alert) == alerts_.end()) alerts_.push_back(alert);
}

void Application::alertDidHide(const View* alert) {
  alerts_.erase(std::remove_if(alerts_.begin(), alerts_.end(), [&](const auto& a) { return a.get() == alert; }),
                alerts_.end());
}

std::shared_ptr<AlertPresentation> AlertPresentation::visiblePresentation() {
  const auto& alerts = Application::sharedApplication().visibleAlerts();
  for (auto it = alerts.rbegin(); it != alerts.rend(); ++it)
    if (auto a = std::dynamic_pointer_cast<AlertPresentation>(*it); a && a->isVisible()) return a;
  return nullptr;
}

namespace {
class ButtonGroup : public View {
 public:
  void drawRect(GraphicsContext& context, const Rect&) override {
    context.setFillColor(Color::colorWithWhite(0.8, 1));
    for (const auto& sub : subviews()) {
      if (sub->isHidden() || !dynamic_cast<Button*>(sub.get())) continue;
      Rect f = sub->frame();
      if (f.origin.y > 0) context.fillRect(Rect(f.origin.x, f.origin.y - 0.5, f.size.width, 0.5));
      if (f.origin.x > 0) context.fillRect(Rect(f.origin.x - 0.5, f.origin.y, 0.5, f.size.height));
    }
  }
  void layoutSubviews() override {
    View::layoutSubviews();
    setNeedsDisplay();
  }

 protected:
  using View::View;
};
}  // namespace

std::shared_ptr<View> AlertPresentation::createButtonGroup() {
  auto group = View::make<ButtonGroup>(Rect());
  group->setBackgroundColor(Color::colorWithWhite(0.97, 1));
  group->layer().setCornerRadius(7);
  group->setClipsToBounds(true);
  return group;
}

AlertPresentation::AlertPresentation() : View(Rect()) {
  setBackgroundColor(Color::colorWithWhite(0, 0.4));
  setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  panel_ = createButtonGroup();
  addSubview(panel_);
  contentScroll_ = ScrollView::create();
  panel_->addSubview(contentScroll_);
  // A button group of its own, without a ground: the panel's shows through.
  content_ = View::make<ButtonGroup>(Rect());
  contentScroll_->addSubview(content_);
  titleLabel_ = Label::create();
  titleLabel_->setFont(Font::boldSystemFontOfSize(17));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setNumberOfLines(0);
  content_->addSubview(titleLabel_);
}

double AlertPresentation::placeScrollingContent(double top, double width, double height, double room) {
  const double shown = std::max(0.0, std::min(height, room));
  content_->setFrame(Rect(0, 0, width, height));
  contentScroll_->setFrame(Rect(0, top, width, shown));
  contentScroll_->setContentSize(Size(width, height));
  const Point offset = contentScroll_->contentOffset();
  contentScroll_->setContentOffset(Point(0, std::clamp(offset.y, 0.0, height - shown)));
  return shown;
}

void AlertPresentation::setTitle(const std::string& title) {
  title_ = title;
  titleLabel_->setText(title);
  setNeedsLayout();
}

int AlertPresentation::addButtonWithTitle(const std::string& title) {
  buttonTitles_.push_back(title);
  if (visible_) rebuildButtons();
  return static_cast<int>(buttonTitles_.size()) - 1;
}

std::string AlertPresentation::buttonTitleAtIndex(int index) const {
  if (index < 0 || index >= numberOfButtons()) return "";
  return buttonTitles_[index];
}

std::shared_ptr<Button> AlertPresentation::buttonAtIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
  return buttons_[index];
}

Rect AlertPresentation::panelFrame() const {
  return visible_ && window() ? panel_->convertRectToView(panel_->bounds(), nullptr) : Rect();
}

void AlertPresentation::rebuildButtons() {
  for (auto& b : buttons_) b->removeFromSuperview();
  buttons_.clear();
  for (int i = 0; i < numberOfButtons(); ++i) {
    auto b = Button::buttonWithType(ButtonType::System);
    b->setTitleForState(buttonTitles_[i], ControlState::Normal);
    b->setTitleColorForState(tintColor(), ControlState::Normal);
    b->setTitleColorForState(Color::lightGrayColor(), ControlState::Disabled);
    b->titleLabel()->setFont(i == cancelIndex_ ? Font::boldSystemFontOfSize(17) : Font::systemFontOfSize(17));
    b->setEnabled(buttonEnabledAtIndex(i));
    std::weak_ptr<View> weak = weak_from_this();
    b->addTargetActionForControlEvents(
        [weak, i](Control&) {
          if (auto self = std::static_pointer_cast<AlertPresentation>(weak.lock())) self->pressButtonAtIndex(i);
        },
        ControlEvents::TouchUpInside);
    buttons_.push_back(b);
    panel_->addSubview(b);
  }
  setNeedsLayout();
}

bool AlertPresentation::present() {
  if (visible_) return false;
  auto keep = shared_from_this();
  willPresent();
  visible_ = true;
  dismissing_ = false;
  rebuildButtons();
  // Recorded first, so that the window counts it among the alerts it keeps on top as it is added.
  Application::sharedApplication().alertDidShow(keep);
  if (auto window = Application::sharedApplication().keyWindow()) {
    setFrame(window->bounds());
    window->addSubview(keep);
  }
  layoutIfNeeded();
  didPresent();
  return true;
}

bool AlertPresentation::pressButtonAtIndex(int index) {
  if (!visible_ || dismissing_ || index < 0 || index >= numberOfButtons()) return false;
  if (!buttonEnabledAtIndex(index)) return false;
  auto keep = shared_from_this();
  clickedButtonAtIndex(index);
  dismissWithClickedButtonIndexAnimated(index, true);
  return true;
}

bool AlertPresentation::pressButtonWithTitle(const std::string& title) {
  auto it = std::find(buttonTitles_.begin(), buttonTitles_.end(), title);
  if (it == buttonTitles_.end()) return false;
  return pressButtonAtIndex(static_cast<int>(it - buttonTitles_.begin()));
}

void AlertPresentation::dismissWithClickedButtonIndexAnimated(int index, bool animated) {
  if (!visible_ || dismissing_) return;
  auto keep = std::static_pointer_cast<AlertPresentation>(shared_from_this());
  dismissing_ = true;
  willDismissWithButtonIndex(index);
  auto finish = [keep, index](bool) {
    keep->removeFromSuperview();
    keep->visible_ = false;
    keep->dismissing_ = false;
    Application::sharedApplication().alertDidHide(keep.get());
    keep->didDismissWithButtonIndex(index);
  };
  if (!animated) {
    finish(true);
    return;
  }
  View::animateWithDuration(kFadeDuration, [keep] { keep->setAlpha(0); }, finish);
}

}  // namespace platform
