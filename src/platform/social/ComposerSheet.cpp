#include "platform/social/ComposerSheet.h"

#include <cmath>

#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "platform/kit/View.h"

namespace platform {

namespace {

constexpr double kBarHeight = 64;
constexpr double kMargin = 12;

std::shared_ptr<Button> barButton(const std::string& title, Rect frame, std::function<void()> action) {
  auto button = Button::create(frame);
  button->setTitleForState(title, ControlState::Normal);
  button->setTitleColorForState(Color(0, 0.48, 1, 1), ControlState::Normal);
  button->addTargetActionForControlEvents([action](Control&) { if (action) action(); }, ControlEvents::TouchUpInside);
  return button;
}

}  // namespace

std::shared_ptr<View> makeComposerSheet(const std::string& title, const std::vector<std::string>& lines,
                                        std::function<void()> cancel, std::function<void()> send,
                                        std::shared_ptr<View> top) {
  const Rect screen = Screen::mainScreen().bounds();
  auto root = View::create(screen);
  root->setBackgroundColor(Color::whiteColor());
  auto bar = View::create(Rect(0, 0, screen.size.width, kBarHeight));
  bar->setBackgroundColor(Color(0.96, 0.96, 0.96, 1));
  bar->setAutoresizingMask(Autoresizing::FlexibleWidth);
  auto heading = Label::create(Rect(80, 20, screen.size.width - 160, kBarHeight - 20));
  heading->setText(title);
  heading->setFont(Font::boldSystemFontOfSize(17));
  heading->setTextAlignment(TextAlignment::Center);
  bar->addSubview(heading);
  bar->addSubview(barButton("Cancel", Rect(0, 20, 80, kBarHeight - 20), std::move(cancel)));
  auto sendButton = barButton("Send", Rect(screen.size.width - 80, 20, 80, kBarHeight - 20), std::move(send));
  sendButton->setAutoresizingMask(Autoresizing::FlexibleLeftMargin);
  bar->addSubview(sendButton);
  root->addSubview(bar);
  double y = composerSheetContentTop();
  const double width = screen.size.width - 2 * kMargin;
  if (top) {
    root->addSubview(top);
    y = top->frame().maxY() + kMargin;
  }
  for (const auto& line : lines) {
    auto label = Label::create();
    label->setText(line);
    label->setFont(Font::systemFontOfSize(15));
    label->setNumberOfLines(0);
    TextStyle style;
    style.font = label->font();
    const double height = std::ceil(TextLayout::boundingSize(line.empty() ? " " : line, style, {width, 0}).height);
    label->setFrame(Rect(kMargin, y, width, height));
    root->addSubview(label);
    auto rule = View::create(Rect(kMargin, y + height + kMargin / 2, width, 1));
    rule->setBackgroundColor(Color(0.85, 0.85, 0.85, 1));
    root->addSubview(rule);
    y += height + kMargin;
  }
  return root;
}

double composerSheetContentTop() { return kBarHeight + kMargin; }

}  // namespace platform
