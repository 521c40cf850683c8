// The layout of the welcome tutorial: where its views sit before the screen adjusts them, their fonts and
// colours. Registered under "TutorialViewController" on first use.
#include "ui/TutorialInterface.h"

#include <mutex>

#include "platform/graphics/Font.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/Label.h"
#include "platform/kit/PageControl.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScrollView.h"

namespace kestroval {

namespace {

using platform::Button;
using platform::Color;
using platform::Font;
using platform::ImageView;
using platform::Label;
using platform::LoadedInterface;
using platform::Rect;
using platform::View;

std::shared_ptr<Label> textNamed(LoadedInterface& ui, const std::string& name, Rect frame, const Font& font) {
  auto label = Label::create(frame);
  label->setFont(font);
  label->setTextColor(Color::whiteColor());
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setNumberOfLines(0);
  ui.outlets[name] = label;
  return label;
}

std::shared_ptr<ImageView> picture(LoadedInterface& ui, const std::string& name, Rect frame) {
  auto view = ImageView::create(frame);
  view->setContentMode(platform::ContentMode::ScaleAspectFit);
  ui.outlets[name] = view;
  return view;
}

std::shared_ptr<Button> button(LoadedInterface& ui, const std::string& name, Rect frame) {
  auto b = Button::create(frame);
  ui.outlets[name] = b;
  return b;
}

std::shared_ptr<View> plain(LoadedInterface& ui, const std::string& name, Rect frame) {
  auto v = View::create(frame);
  ui.outlets[name] = v;
  return v;
}

LoadedInterface tutorialInterface() {
  LoadedInterface ui;
  Rect screen = platform::Screen::mainScreen().bounds();
  double W = screen.size.width, H = screen.size.height;
  Font title = Font::fontWithName("HelveticaNeue-Light", 24);
  Font body = Font::fontWithName("HelveticaNeue-Light", 16);
  double x = (W - TutorialInterface::kTextWidth) / 2;

  auto root = View::create(screen);
  root->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  auto fade = plain(ui, "fadeView", screen);
  fade->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  root->addSubview(fade);
  fade->addSubview(picture(ui, "tutBgd", screen));
  for (const char* name : {"bgImg0", "bgImg1", "bgImg2"}) {
    auto bg = picture(ui, name, screen);
    bg->setContentMode(platform::ContentMode::ScaleAspectFill);
    bg->setAlpha(0);
    fade->addSubview(bg);
  }
  auto scroll = platform::ScrollView::create(Rect(0, 0, W, H - 40));
  ui.outlets["scrollView"] = scroll;
  fade->addSubview(scroll);
  auto dots = platform::PageControl::create(Rect(0, H - 40, W, 20));
  ui.outlets["pageControl"] = dots;
  fade->addSubview(dots);
  fade->addSubview(button(ui, "skipButton", Rect(W - 80, H - 44, 70, 34)));
  auto done = button(ui, "doneButton", Rect(W - 80, H - 44, 70, 34));
  done->setAlpha(0);
  fade->addSubview(done);
  fade->addSubview(button(ui, "_cancelButton", Rect(W - 50, 20, 44, 44)));

  Rect pageFrame(0, 0, W, H - 40);
  auto page0 = plain(ui, "page0", pageFrame);
  auto logo = picture(ui, "_page0_logo", Rect((W - 120) / 2, 60, 120, 60));
  page0->addSubview(logo);
  page0->addSubview(textNamed(ui, "text1_pg0", Rect(x, 140, TutorialInterface::kTextWidth, 40), title));
  page0->addSubview(textNamed(ui, "_text2_pg0", Rect(x, 190, TutorialInterface::kTextWidth, 40), body));
  page0->addSubview(picture(ui, "img0", Rect((W - 200) / 2, 250, 200, 150)));

  auto page1 = plain(ui, "page1", pageFrame);
  page1->addSubview(textNamed(ui, "title_pg1", Rect(x, 60, TutorialInterface::kTextWidth, 30), title));
  page1->addSubview(textNamed(ui, "text3_pg1", Rect(x, 100, TutorialInterface::kTextWidth, 60), body));
  page1->addSubview(picture(ui, "img1", Rect((W - 200) / 2, 170, 200, 150)));

  auto page2 = plain(ui, "page2", pageFrame);
  page2->addSubview(textNamed(ui, "title_pg2", Rect(x, 60, TutorialInterface::kTextWidth, 30), title));
  page2->addSubview(textNamed(ui, "_text4_pg2", Rect(x, 100, TutorialInterface::kTextWidth, 60), body));
  page2->addSubview(picture(ui, "img2", Rect((W - 200) / 2, 170, 200, 150)));

  auto page3 = plain(ui, "page3", pageFrame);
  auto content = plain(ui, "page3_content", pageFrame);
  page3->addSubview(content);
  content->addSubview(textNamed(ui, "title_pg3", Rect(x, 80, TutorialInterface::kTextWidth, 30), title));
  content->addSubview(textNamed(ui, "text1_pg3", Rect(x, 120, TutorialInterface::kTextWidth, 60), body));
  content->addSubview(textNamed(ui, "text1_pg4", Rect(x, 330, TutorialInterface::kTextWidth, 30), body));
  content->addSubview(picture(ui, "img3", Rect((W - 120) / 2, 370, 120, 60)));
  content->addSubview(button(ui, "_newBadge", Rect(W - 70, 80, 50, 24)));
  content->addSubview(button(ui, "_createAccountButton", Rect((W - 226) / 2, 200, 226, 44)));
  content->addSubview(button(ui, "_signUpButton", Rect((W - 226) / 2, H - 110, 226, 44)));
  for (auto& p : {page0, page1, page2, page3}) p->setBackgroundColor(Color::clearColor());

  ui.topLevelObjects = {root};
  return ui;
}

}  // namespace

void TutorialInterface::registerInterface() {
  static std::once_flag once;
  std::call_once(once, [] {
    platform::InterfaceRegistry::shared().registerInterface("TutorialViewController", tutorialInterface);
  });
}

}  // namespace kestroval
