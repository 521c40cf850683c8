// The layout of the welcome tutorial: where its views sit before the screen adjusts them, their fonts and
// colours. Registered under "TutorialViewController" on first use.
#include "ui/TutorialInterface.h"

#include <mutex>

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/Label.h"
#include "platform/kit/PageControl.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScrollView.h"

namespace kestroval {

namespace {

// The standard tutorial lies on the light dialog picture: dark text, accent buttons and dots.
const platform::Color kText = platform::Color::fromRGB255(50, 59, 65);
const platform::Color kAccent = platform::Color::fromRGB255(30, 140, 147);
const platform::Color kGround = platform::Color::fromRGB255(255, 255, 255);
// Every page begins its title at the same height, below the room of the first page's logo.
constexpr double kLogoTop = 80;
constexpr double kTitleTop = 160;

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
  label->setTextColor(kText);
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setNumberOfLines(0);
  ui.outlets[name] = label;
  return label;
}

std::shared_ptr<ImageView> picture(LoadedInterface& ui, const std::string& name, Rect frame,
                                   const char* imageName = nullptr) {
  auto view = ImageView::create(frame);
  view->setContentMode(platform::ContentMode::ScaleAspectFit);
  if (imageName) view->setImage(platform::Image::imageNamed(imageName));
  ui.outlets[name] = view;
  return view;
}

std::shared_ptr<Button> button(LoadedInterface& ui, const std::string& name, Rect frame) {
  auto b = Button::create(frame);
  b->setTitleColorForState(kAccent, platform::ControlState::Normal);
  ui.outlets[name] = b;
  return b;
}

std::shared_ptr<View> plain(LoadedInterface& ui, const std::string& name, Rect frame) {
  auto v = View::create(frame);
  ui.outlets[name] = v;
  return v;
}

// The layout is made at the screen's size; in a smaller popup these keep it centred, the page dots and
// buttons along its foot.
constexpr unsigned kFill = platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight;
constexpr unsigned kCentred = platform::Autoresizing::FlexibleLeftMargin | platform::Autoresizing::FlexibleRightMargin;
constexpr unsigned kAtFoot = platform::Autoresizing::FlexibleTopMargin;

template <class V>
std::shared_ptr<V> resizing(std::shared_ptr<V> view, unsigned mask) {
  view->setAutoresizingMask(mask);
  return view;
}

LoadedInterface tutorialInterface() {
  LoadedInterface ui;
  Rect screen = platform::Screen::mainScreen().bounds();
  double W = screen.size.width, H = screen.size.height;
  Font title = Font::fontWithName("HelveticaNeue-Light", 24);
  Font body = Font::fontWithName("HelveticaNeue-Light", 16);
  double x = (W - TutorialInterface::kTextWidth) / 2;

  auto root = View::create(screen);
  root->setAutoresizingMask(kFill);
  auto fade = resizing(plain(ui, "fadeView", screen), kFill);
  // The tutorial lies over the installed guides: an opaque ground keeps that screen from showing through.
  fade->setBackgroundColor(kGround);
  root->addSubview(fade);
  fade->addSubview(resizing(picture(ui, "tutBgd", screen), kFill));
  for (const char* name : {"bgImg0", "bgImg1", "bgImg2"}) {
    auto bg = resizing(picture(ui, name, screen), kFill);
    bg->setContentMode(platform::ContentMode::ScaleAspectFill);
    bg->setAlpha(0);
    fade->addSubview(bg);
  }
  auto scroll = resizing(platform::ScrollView::create(Rect(0, 0, W, H - 40)), kFill);
  ui.outlets["scrollView"] = scroll;
  fade->addSubview(scroll);
  auto dots = resizing(platform::PageControl::create(Rect(0, H - 40, W, 20)),
                       platform::Autoresizing::FlexibleWidth | kAtFoot);
  dots->setPageIndicatorTintColor(Color::colorWithWhite(0.8, 1));
  dots->setCurrentPageIndicatorTintColor(kAccent);
  ui.outlets["pageControl"] = dots;
  fade->addSubview(dots);
  constexpr unsigned kFootRight = platform::Autoresizing::FlexibleLeftMargin | kAtFoot;
  fade->addSubview(resizing(button(ui, "skipButton", Rect(W - 80, H - 44, 70, 34)), kFootRight));
  auto done = resizing(button(ui, "doneButton", Rect(W - 80, H - 44, 70, 34)), kFootRight);
  done->setAlpha(0);
  fade->addSubview(done);
  auto cancel = resizing(button(ui, "_cancelButton", Rect(W - 50, 20, 44, 44)), platform::Autoresizing::FlexibleLeftMargin);
  cancel->setImageForState(platform::Image::imageNamed("dialog-close"), platform::ControlState::Normal);
  fade->addSubview(cancel);

  Rect pageFrame(0, 0, W, H - 40);
  auto page0 = plain(ui, "page0", pageFrame);
  auto logo = picture(ui, "_page0_logo", Rect((W - 60) / 2, kLogoTop, 60, 60), "intro-logo");
  page0->addSubview(logo);
  page0->addSubview(textNamed(ui, "text1_pg0", Rect(x, kTitleTop, TutorialInterface::kTextWidth, 40), title));
  page0->addSubview(textNamed(ui, "_text2_pg0", Rect(x, kTitleTop + 50, TutorialInterface::kTextWidth, 40), body));
  page0->addSubview(picture(ui, "img0", Rect((W - 200) / 2, 250, 200, 150), "intro-welcome"));

  auto page1 = plain(ui, "page1", pageFrame);
  page1->addSubview(textNamed(ui, "title_pg1", Rect(x, kTitleTop, TutorialInterface::kTextWidth, 30), title));
  page1->addSubview(textNamed(ui, "text3_pg1", Rect(x, kTitleTop + 50, TutorialInterface::kTextWidth, 60), body));
  page1->addSubview(picture(ui, "img1", Rect((W - 200) / 2, 170, 200, 150), "intro-plan"));

  auto page2 = plain(ui, "page2", pageFrame);
  page2->addSubview(textNamed(ui, "title_pg2", Rect(x, kTitleTop, TutorialInterface::kTextWidth, 30), title));
  page2->addSubview(textNamed(ui, "_text4_pg2", Rect(x, kTitleTop + 50, TutorialInterface::kTextWidth, 60), body));
  page2->addSubview(picture(ui, "img2", Rect((W - 200) / 2, 170, 200, 150), "intro-offline"));

  auto page3 = plain(ui, "page3", pageFrame);
  auto content = plain(ui, "page3_content", pageFrame);
  page3->addSubview(content);
  content->addSubview(textNamed(ui, "title_pg3", Rect(x, kTitleTop, TutorialInterface::kTextWidth, 30), title));
  content->addSubview(textNamed(ui, "text1_pg3", Rect(x, kTitleTop + 50, TutorialInterface::kTextWidth, 60), body));
  content->addSubview(textNamed(ui, "text1_pg4", Rect(x, 330, TutorialInterface::kTextWidth, 30), body));
  content->addSubview(picture(ui, "img3", Rect((W - 120) / 2, 370, 120, 60), "intro-sync"));
  // A tag over the last page's title, inside the page rather than over the bar above it.
  auto badge = button(ui, "_newBadge", Rect((W - 50) / 2, kTitleTop - 40, 50, 24));
  badge->setTitleForState("New", platform::ControlState::Normal);
  badge->titleLabel()->setFont(Font::fontWithName("HelveticaNeue-Medium", 12));
  content->addSubview(badge);
  auto blueButton = [&](const char* name, double y) {
    auto b = button(ui, name, Rect((W - 226) / 2, y, 226, 44));
    b->setTitleColorForState(Color::whiteColor(), platform::ControlState::Normal);  // on its blue picture
    content->addSubview(b);
  };
  blueButton("_createAccountButton", 200);
  blueButton("_signUpButton", H - 110);
  for (auto& p : {page0, page1, page2, page3}) p->setBackgroundColor(Color::clearColor());
  for (auto& p : {page0, page1, page2, content})
    for (auto& v : p->subviews()) v->setAutoresizingMask(kCentred);
  content->setAutoresizingMask(kFill);
  ui.outlets["_signUpButton"]->setAutoresizingMask(kCentred | kAtFoot);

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
