#include "platform/social/ComposerSheet.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/View.h"

namespace platform {

namespace {

constexpr double kStatusRoom = 20;
constexpr double kBarControlsHeight = 44;
constexpr double kBarHeight = kStatusRoom + kBarControlsHeight;
constexpr double kMargin = 12;

std::shared_ptr<Button> barButton(const std::string& title, Rect frame, std::function<void()> action) {
  auto button = Button::create(frame);
  button->setTitleForState(title, ControlState::Normal);
  button->setTitleColorForState(Color(0, 0.48, 1, 1), ControlState::Normal);
  button->addTargetActionForControlEvents([action](Control&) { if (action) action(); }, ControlEvents::TouchUpInside);
  return button;
}

}  // namespace

std::shared_ptr<View> makeComposerSheet(const std::string& title, const std::vector<AttributedString>& lines,
                                        std::function<void()> cancel, std::function<void()> send,
                                        std::shared_ptr<View> top) {
  const Rect screen = Screen::mainScreen().bounds();
  auto root = View::create(screen);
  root->setBackgroundColor(Color::whiteColor());
  root->addSubview(makeComposerBar(title, screen.size.width, kStatusRoom, std::move(cancel), std::move(send)));
  double linesTop = composerSheetContentTop();
  const double width = screen.size.width - 2 * kMargin;
  if (top) {
    root->addSubview(top);
    linesTop = top->frame().maxY() + kMargin;
  }
  // The lines (a long body from whatever was shared among them) scroll below the bar, whose Cancel and
  // Send stay where they are.
  auto linesView = ScrollView::create(Rect(0, linesTop, screen.size.width, std::max(0.0, screen.size.height - linesTop)));
  linesView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  root->addSubview(linesView);
  double y = 0;
  for (const auto& line : lines) {
    auto label = Label::create();
    label->setFont(Font::systemFontOfSize(15));
    label->setAttributedText(line);
    label->setNumberOfLines(0);
    TextStyle style;
    style.font = label->font();
    const double height = std::ceil(TextLayout(line.text.empty() ? AttributedString(" ") : line, style, width).size().height);
    label->setFrame(Rect(kMargin, y, width, height));
    linesView->addSubview(label);
    auto rule = View::create(Rect(kMargin, y + height + kMargin / 2, width, 1));
    rule->setBackgroundColor(Color(0.85, 0.85, 0.85, 1));
    linesView->addSubview(rule);
    y += height + kMargin;
  }
  linesView->setContentSize(Size(screen.size.width, y));
  return root;
}

double composerSheetContentTop() { return kBarHeight + kMargin; }

std::shared_ptr<View> makeComposerBar(const std::string& title, double width, double top, std::function<void()> cancel,
                                      std::function<void()> send) {
  auto bar = View::create(Rect(0, 0, width, top + kBarControlsHeight));
  bar->setBackgroundColor(Color(0.96, 0.96, 0.96, 1));
  bar->setAutoresizingMask(Autoresizing::FlexibleWidth);
  auto heading = Label::create(Rect(80, top, width - 160, kBarControlsHeight));
  heading->setText(title);
  heading->setFont(Font::boldSystemFontOfSize(17));
  heading->setTextAlignment(TextAlignment::Center);
  heading->setAutoresizingMask(Autoresizing::FlexibleWidth);
  bar->addSubview(heading);
  bar->addSubview(barButton("Cancel", Rect(0, top, 80, kBarControlsHeight), std::move(cancel)));
  auto sendButton = barButton("Send", Rect(width - 80, top, 80, kBarControlsHeight), std::move(send));
  sendButton->setAutoresizingMask(Autoresizing::FlexibleLeftMargin);
  bar->addSubview(sendButton);
  auto rule = View::create(Rect(0, top + kBarControlsHeight - 1, width, 1));
  rule->setBackgroundColor(Color(0.8, 0.8, 0.8, 1));
  rule->setAutoresizingMask(Autoresizing::FlexibleWidth);
  bar->addSubview(rule);
  return bar;
}

}  // namespace platform
