#pragma once
// What alerts and action sheets share: a title, buttons by index with a cancel button, showing over the
// key window while being recorded on the Application, and the order of delegate calls when a button is
// pressed (clicked, will dismiss, then did dismiss once the fade has run on the clock). What is read on a
// panel (its title, an alert's message, a sheet's rows) scrolls inside it, so that however long a text
// from outside is, the panel stays on the screen with its buttons.
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/View.h"

namespace platform {

class Button;
class Label;
class ScrollView;

class AlertPresentation : public View {
 public:
  static constexpr double kFadeDuration = 0.2;
  // How near the screen's top and bottom edges a panel comes at most.
  static constexpr double kScreenMargin = 20;
  // The alert or sheet a person sees now (the latest shown), if any.
  static std::shared_ptr<AlertPresentation> visiblePresentation();

  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  int addButtonWithTitle(const std::string& title);
  int numberOfButtons() const { return static_cast<int>(buttonTitles_.size()); }
  std::string buttonTitleAtIndex(int index) const;
  // -1 when there is none.
  int cancelButtonIndex() const { return cancelIndex_; }
  void setCancelButtonIndex(int index) { cancelIndex_ = index; setNeedsLayout(); }
  bool isVisible() const { return visible_; }
  // The button views, by index, while shown.
  std::shared_ptr<Button> buttonAtIndex(int index) const;
  // Where the panel (the alert, the sheet's list) shows, in window coordinates; empty while not shown.
  Rect panelFrame() const;

  // What a tap on a button does; returns false when there is no such button or nothing is shown.
  bool pressButtonAtIndex(int index);
  bool pressButtonWithTitle(const std::string& title);
  // Dismisses as if the button had been pressed, without the clicked call.
  void dismissWithClickedButtonIndexAnimated(int index, bool animated);

 protected:
  AlertPresentation();
  // A rounded light block of buttons: a hairline runs above each button that is not at its top edge and
  // beside each that is not at its left edge.
  static std::shared_ptr<View> createButtonGroup();
  // Adds this view over the key window and records it; false when it is already shown.
  bool present();
  void rebuildButtons();
  virtual bool buttonEnabledAtIndex(int) { return true; }
  // Delegate calls of the subclass.
  virtual void willPresent() {}
  virtual void didPresent() {}
  virtual void clickedButtonAtIndex(int) {}
  virtual void willDismissWithButtonIndex(int) {}
  virtual void didDismissWithButtonIndex(int) {}
  const std::vector<std::string>& buttonTitles() const { return buttonTitles_; }
  const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
  std::shared_ptr<View> panel() const { return panel_; }
  std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
  // The panel's scrolling part, holding the title; subclasses add what is read with it, in the same
  // coordinates. Buttons in it get the button group's hairlines.
  std::shared_ptr<View> scrollingContent() const { return content_; }
  std::shared_ptr<ScrollView> contentScrollView() const { return contentScroll_; }
  // Shows the scrolling part `top` points down the panel, `width` wide, with content `height` high, in at
  // most `room` points: taller content scrolls, keeping its offset where it can. Returns the height shown.
  double placeScrollingContent(double top, double width, double height, double room);

 private:
  std::string title_;
  std::vector<std::string> buttonTitles_;
  std::vector<std::shared_ptr<Button>> buttons_;
  int cancelIndex_ = -1;
  bool visible_ = false;
  bool dismissing_ = false;
  std::shared_ptr<View> panel_;
  std::shared_ptr<ScrollView> contentScroll_;
  std::shared_ptr<View> content_;
  std::shared_ptr<Label> titleLabel_;
};

}  // namespace platform
