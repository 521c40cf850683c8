#include "ui/TutorialViewController.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "data/NeighbourServices.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/PageControl.h"
#include "platform/kit/Screen.h"
#include "ui/KTAppShell.h"
#include "ui/KTStringAdditions.h"
#include "ui/TutorialInterface.h"

namespace kestroval {

using platform::AffineTransform;
using platform::Button;
using platform::Image;
using platform::ImageView;
using platform::Label;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::Value;
using platform::View;

namespace {

constexpr unsigned kNormal = platform::ControlState::Normal;
constexpr double kImageTurn = 0.026166666;  // 1.5 degrees

std::string localText(const char* key) { return platform::localizedString(key); }

// The build's share name, the one argument of the two formatted texts.
std::string appShareName() {
  return platform::stringValue(platform::Bundle::mainBundle().infoDictionary().value("KTAppShareName", Value()));
}

std::string formatted(const char* key) {
  return platform::stringWithObjectFormat(localText(key), {appShareName()});
}

std::shared_ptr<Image> stretchable(const char* name, int left, int top) {
  auto image = Image::imageNamed(name);
  return image ? image->stretchableImageWithLeftCapWidthTopCapHeight(left, top) : nullptr;
}

bool isTablet() { return platform::Application::sharedApplication().userInterfaceIdiom() == platform::UserInterfaceIdiom::Pad; }
int systemVersion() { return platform::Application::sharedApplication().systemMajorVersion(); }

}  // namespace

// Made as the class itself, not a local subclass, so that the screen is known by its own name.
std::shared_ptr<TutorialViewController> TutorialViewController::create() {
  return std::shared_ptr<TutorialViewController>(new TutorialViewController(false));
}

std::shared_ptr<TutorialViewController> TutorialViewController::initWithCustomTutorial() {
  return std::shared_ptr<TutorialViewController>(new TutorialViewController(true));
}

TutorialViewController::TutorialViewController(bool custom) : isCustom_(custom) {}

bool TutorialViewController::doesTutorialExist() {
  for (const char* name : {"tutorial_0", "tutorial_1", "tutorial_2", "tutorial_3"})
    if (!Image::imageNamed(name)) return false;
  return true;
}

bool TutorialViewController::shouldLaunch() {
  Value info = platform::Bundle::mainBundle().infoDictionary();
  bool standalone = !platform::stringValue(info.value("KTProductIdentifier", Value())).empty();
  bool enterprise = platform::integerValue(info.value("KTDefaultStoreCategory", Value())) > 0;
  return standalone || enterprise ? doesTutorialExist() : true;
}

std::shared_ptr<TutorialViewController> TutorialViewController::showOnFirstLaunchOverView(
    const std::shared_ptr<View>& view) {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  if (!view || !shouldLaunch() || !defaults.objectForKey("appFirstLaunch").is_null()) return nullptr;
  defaults.setObjectForKey(Value("true"), "appFirstLaunch");
  defaults.synchronize();
  auto tutorial = doesTutorialExist() ? initWithCustomTutorial() : create();
  tutorial->view()->setFrame(platform::Screen::mainScreen().bounds());
  view->addSubview(tutorial->view());
  return tutorial;
}

void TutorialViewController::setupWithParameters(const Value& params) {
  launchParams_ = params.is_object() ? params : Value::object();
  if (launchParams_.contains("title")) setTitle(platform::stringValue(launchParams_["title"]));
}

std::shared_ptr<View> TutorialViewController::outlet(const std::string& name) const {
  auto it = outlets_.find(name);
  return it == outlets_.end() ? nullptr : it->second;
}

template <class T>
std::shared_ptr<T> TutorialViewController::get(const std::string& name) const {
  return std::dynamic_pointer_cast<T>(outlet(name));
}

void TutorialViewController::loadView() {
  TutorialInterface::registerInterface();
  auto ui = platform::InterfaceRegistry::shared().loadInterfaceNamed(kInterfaceName);
  outlets_ = ui->outlets;
  scrollView_ = get<platform::ScrollView>("scrollView");
  pageControl_ = get<platform::PageControl>("pageControl");
  fadeView_ = outlet("fadeView");
  doneButton_ = get<Button>("doneButton");
  skipButton_ = get<Button>("skipButton");
  // The controller's own view hears the layout passes that place the pages; the layout sits inside it.
  ViewController::loadView();
  view()->setBackgroundColor(platform::Color::clearColor());
  auto root = ui->firstObject();
  root->setFrame(view()->bounds());
  view()->addSubview(root);
}

void TutorialViewController::viewDidLoad() {
  std::weak_ptr<TutorialViewController> weak = std::static_pointer_cast<TutorialViewController>(shared_from_this());
  scrollView_->setDelegate(weak);
  auto onTap = [weak](void (TutorialViewController::*action)()) {
    return [weak, action](platform::Control&) {
      if (auto self = weak.lock()) ((*self).*action)();
    };
  };
  for (const char* name : {"doneButton", "skipButton", "_cancelButton"})
    get<Button>(name)->addTargetActionForControlEvents(onTap(&TutorialViewController::dismissTutorial),
                                                       platform::ControlEvents::TouchUpInside);
  for (const char* name : {"_signUpButton", "_createAccountButton"})
    get<Button>(name)->addTargetActionForControlEvents(onTap(&TutorialViewController::signUpPressed),
                                                       platform::ControlEvents::TouchUpInside);
  pageControl_->addTargetActionForControlEvents(onTap(&TutorialViewController::pageControlValueChanged),
                                                platform::ControlEvents::ValueChanged);

  doneButton_->setTitleForState(localText("GOT_IT"), kNormal);
  skipButton_->setTitleForState(localText("SKIP"), kNormal);
  buttonsDisabled_ = launchParams_.is_object() && platform::boolValue(launchParams_.value("disableButton", Value()));
  if (buttonsDisabled_) {
    doneButton_->setHidden(true);
    skipButton_->setHidden(true);
  }

  if (isCustom_) {
    const char* names[] = {"tutorial_0", "tutorial_1", "tutorial_2"};
    for (int i = 0; i < 3; ++i) {
      auto bg = get<ImageView>("bgImg" + std::to_string(i));
      bg->setImage(Image::imageNamed(names[i]));
      if (i == 0) bg->setAlpha(1);
      outlet("page" + std::to_string(i))->setBackgroundColor(platform::Color::blackColor());
      outlet("img" + std::to_string(i))->setHidden(true);
    }
    for (const char* name : {"text1_pg0", "_text2_pg0", "title_pg1", "text3_pg1", "title_pg2", "_text4_pg2"})
      outlet(name)->setHidden(true);
  } else {
    get<Label>("text1_pg0")->setText(formatted("TUTORIAL_PG0_PT0"));
    get<Label>("_text2_pg0")->setText(localText("TUTORIAL_PG0_PT1"));
    get<Label>("title_pg1")->setText(localText("TUTORIAL_PG1_PT0"));
    get<Label>("text3_pg1")->setText(localText("TUTORIAL_PG1_PT1"));
    get<Label>("title_pg2")->setText(formatted("TUTORIAL_PG2_PT0"));
    get<Label>("_text4_pg2")->setText(localText("TUTORIAL_PG2_PT1"));
    get<ImageView>("tutBgd")->setImage(stretchable("dialog_bgd_light", 31, 10));
  }
  auto signUp = get<Button>("_signUpButton");
  signUp->setBackgroundImageForState(stretchable("blue-button-flat", 14, 14), kNormal);
  signUp->setTitleForState(localText("SIGN_UP"), kNormal);
  tutorialPageViews_ = {outlet("page0"), outlet("page1"), outlet("page2"), outlet("page3")};
  if (isTablet()) outlet("_cancelButton")->setHidden(true);
}

void TutorialViewController::viewWillLayoutSubviews() {
  configureScrollView();
  layoutViews();
  showTutorial();
}

void TutorialViewController::configureScrollView() {
  scrollView_->setPagingEnabled(true);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  double pages = double(tutorialPageViews_.size());
  scrollView_->setContentSize(Size(scrollView_->bounds().size.width * pages, 0));
  pageControl_->setNumberOfPages(int(tutorialPageViews_.size()));
}

void TutorialViewController::setTextShadow(View& textView) {
  auto& layer = textView.layer();
  layer.setShadowColor(platform::Color::colorWithWhite(0, 0.2));
  layer.setShadowOffset(Size(0, 0));
  layer.setShadowOpacity(1);
  layer.setShadowRadius(2);
}

void TutorialViewController::layoutViews() {
  for (const char* name : {"text1_pg0", "_text2_pg0", "title_pg1", "text3_pg1", "title_pg2", "_text4_pg2",
                           "title_pg3", "text1_pg3", "text1_pg4"})
    setTextShadow(*outlet(name));
  for (size_t i = 0; i < tutorialPageViews_.size(); ++i) {
    tutorialPageViews_[i]->setFrame(frameForPageAtIndex(int(i)));
    scrollView_->addSubview(tutorialPageViews_[i]);
  }
  setupPage1();
  setupPage2();
  setupPage3();
  setupPage4();
  setTitle("Welcome");
}

void TutorialViewController::showTutorial() {
  fadeView_->setTransform(AffineTransform::makeScale(0.96, 0.96));
  std::weak_ptr<TutorialViewController> weak = std::static_pointer_cast<TutorialViewController>(shared_from_this());
  auto fade = fadeView_;
  View::animateWithDurationDelayOptionsAnimationsCompletion(
      0.18, 0.25, platform::AnimationOptions::CurveLinear,
      [fade] {
        fade->setAlpha(1);
        fade->setTransform(AffineTransform::identity());
      },
      [weak](bool) {
        if (auto self = weak.lock()) self->viewDidAppear(false);
      });
}

bool TutorialViewController::isSmallPhone() const {
  return !isTablet() && platform::Screen::mainScreen().bounds().size.height <= 480;
}

Size TutorialViewController::measured(const std::shared_ptr<Label>& label) const {
  return ktSizeWithFontConstrainedToSize(label->text(), label->font(), Size(kMeasureWidth, 1e9));
}

// Measured size, centred across the screen, 20 points below the view above.
void TutorialViewController::centreBelow(const std::shared_ptr<Label>& label, const std::shared_ptr<View>& above) {
  Size s = measured(label);
  Rect a = above->frame();
  label->setFrame(Rect(view()->bounds().size.width / 2 - s.width / 2, a.origin.y + a.size.height + 20, s.width, s.height));
}

void TutorialViewController::setupPage1() {
  auto logo = outlet("_page0_logo");
  // Lifted from where the layout put it, so repeated layout passes do not walk it upwards.
  if (!logoLayoutY_) logoLayoutY_ = logo->frame().origin.y;
  Rect lf = logo->frame();
  lf.origin.y = *logoLayoutY_ - (isSmallPhone() ? (systemVersion() < 8 ? 40 : 20) : 0);
  logo->setFrame(lf);
  auto text1 = get<Label>("text1_pg0");
  auto text2 = get<Label>("_text2_pg0");
  centreBelow(text1, logo);
  centreBelow(text2, text1);
  auto img = outlet("img0");
  // Upright first: the frame of the turned picture is its larger bounding box.
  img->setTransform(AffineTransform::identity());
  Rect f = img->frame();
  Rect t = text2->frame();
  double W = view()->bounds().size.width;
  f.origin.y = t.origin.y + t.size.height + 20;
  // Centred as the other pages' pictures are, on a tablet too: there the introduction is a popup, and a
  // picture at the right edge would stand apart from the text above it.
  f.origin.x = W / 2 - f.size.width / 2;
  img->setFrame(f);
  img->setHidden(true);
  if (imageTimer_) imageTimer_->invalidate();
  std::weak_ptr<TutorialViewController> weak = std::static_pointer_cast<TutorialViewController>(shared_from_this());
  imageTimer_ = platform::Timer::scheduledTimer(0.8, false, [weak](platform::Timer&) {
    if (auto self = weak.lock()) self->page1FadeInImg();
  });
}

void TutorialViewController::page1FadeInImg() {
  auto img = outlet("img0");
  if (isCustom_) return;  // the custom tutorial shows only its pictures
  img->setHidden(false);
  img->setAlpha(0);
  View::animateWithDuration(0.35, [img] { img->setAlpha(1); });
  Point place = img->center();
  img->setCenter(Point(place.x, place.y + 10));
  View::animateWithDurationDelayOptionsAnimationsCompletion(
      0.7, 0, platform::AnimationOptions::AllowUserInteraction, [img, place] {
        img->setCenter(place);
        img->setTransform(AffineTransform::makeRotation(kImageTurn));
      });
}

void TutorialViewController::setupPage2() {
  auto text3 = get<Label>("text3_pg1");
  text3->sizeToFit();
  auto img = outlet("img1");
  Rect t = text3->frame();
  Rect f = img->frame();
  img->setFrame(Rect(view()->bounds().size.width / 2 - f.size.width / 2, t.origin.y + t.size.height, f.size.width,
                     f.size.height));
}

void TutorialViewController::setupPage3() {
  auto title = get<Label>("title_pg2");
  Rect f = title->frame();
  if (!titlePg2LayoutY_) titlePg2LayoutY_ = f.origin.y;
  f.origin.y = *titlePg2LayoutY_ - (isSmallPhone() ? (systemVersion() < 8 ? 80 : 40) : 0);
  f.size.height = measured(title).height;
  title->setFrame(f);
  auto text4 = get<Label>("_text4_pg2");
  centreBelow(text4, title);
  auto img = outlet("img2");
  Rect i = img->frame();
  Rect t = text4->frame();
  i.origin.y = t.origin.y + t.size.height + 20;
  img->setFrame(i);
}

void TutorialViewController::setupPage4() {
  auto title = get<Label>("title_pg3");
  auto text1 = get<Label>("text1_pg3");
  title->setText(localText("TUTORIAL_PG3_PT0"));
  text1->setText(localText("TUTORIAL_PG3_PT1"));
  Size s = measured(title);
  title->setFrame(Rect(view()->bounds().size.width / 2 - s.width / 2, title->frame().origin.y, s.width, s.height));
  centreBelow(text1, title);
  auto create = get<Button>("_createAccountButton");
  Rect c = create->frame();
  Rect t = text1->frame();
  c.origin.y = t.origin.y + t.size.height + 20;
  create->setFrame(c);
  create->setBackgroundImageForState(stretchable("blue-button-flat", 14, 14), kNormal);
  create->setTitleForState(localText("CREATE_ACCOUNT"), kNormal);
  auto badge = get<Button>("_newBadge");
  badge->setBackgroundImageForState(stretchable("floating_button_bgd_up_stretchable", 14, 14), kNormal);
  badge->setBackgroundImageForState(stretchable("floating_button_bgd_down_stretchable", 14, 14),
                                    platform::ControlState::Highlighted);
  auto content = outlet("page3_content");
  Rect p = content->frame();
  p.origin.y = isSmallPhone() ? -65 : 0;
  content->setFrame(p);
}

Rect TutorialViewController::frameForPageAtIndex(int index) {
  Rect b = scrollView_->bounds();
  return Rect(index * b.size.width, isCustom_ ? 20 : 0, b.size.width, b.size.height);
}

void TutorialViewController::scrollToPageAtIndexAnimated(int index, bool animated) {
  scrollView_->setContentOffsetAnimated(frameForPageAtIndex(index).origin, animated);
}

void TutorialViewController::pageControlValueChanged() { scrollToPageAtIndexAnimated(pageControl_->currentPage(), true); }

void TutorialViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (!isTablet()) return;
  Size s = view()->bounds().size;
  for (size_t i = 0; i < tutorialPageViews_.size(); ++i) {
    Rect f = tutorialPageViews_[i]->frame();
    tutorialPageViews_[i]->setFrame(Rect(double(i) * s.width, f.origin.y, s.width, s.height));
  }
  configureScrollView();
}

void TutorialViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  if (platform::UserDefaults::standardUserDefaults().objectForKey("firstLaunch").is_null()) return;
  auto dots = pageControl_;
  auto scroll = scrollView_;
  double width = view()->bounds().size.width;
  View::animateWithDuration(0.6, [dots, scroll, width] {
    dots->setCurrentPage(kPageCount - 1);
    scroll->setContentOffset(Point((kPageCount - 1) * width, scroll->contentOffset().y));
  });
}

unsigned TutorialViewController::supportedInterfaceOrientations() const {
  return isTablet() ? platform::InterfaceOrientationMask::All : platform::InterfaceOrientationMask::Portrait;
}

void TutorialViewController::scrollViewDidScroll(platform::ScrollView& scroll) {
  Rect b = scroll.bounds();
  if (b.size.width <= 0) return;
  int last = int(tutorialPageViews_.size()) - 1;
  int page = int(std::floor((b.origin.x + b.size.width / 2) / b.size.width));
  page = std::clamp(page, 0, std::max(last, 0));
  if (page != currentPageIndex_) {
    currentPageIndex_ = page;
    pageControl_->setCurrentPage(page);
  }
  showDoneButton(page == last);
}

void TutorialViewController::showDoneButton(bool show) {
  auto done = doneButton_;
  auto skip = skipButton_;
  View::animateWithDuration(0.2, [done, skip, show] {
    done->setAlpha(show ? 1 : 0);
    skip->setAlpha(show ? 0 : 0.5);
  });
}

void TutorialViewController::dismissTutorial() { dismissTutorialWithCompletion(nullptr); }

void TutorialViewController::signUpPressed() {
  dismissTutorialWithCompletion([](bool) {
    if (auto show = KTAppShell::shared().showLoginViewOfType) show("SignUpViewType", false);
  });
}

void TutorialViewController::dismissTutorialWithCompletion(std::function<void(bool finished)> completion) {
  auto nav = navigationController();
  if (nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() == this) {
    nav->dismissViewControllerAnimatedCompletion(true, [completion] {
      if (completion) completion(true);
    });
    return;
  }
  // Pushed by a link onto a stack: back to the screen below, not an empty screen left in the stack.
  if (nav && nav->topViewController().get() == this) {
    nav->popViewControllerAnimated(true);
    if (completion) completion(true);
    return;
  }
  auto fade = fadeView_;
  auto screen = view();
  View::animateWithDurationDelayOptionsAnimationsCompletion(
      0.3, 0, platform::AnimationOptions::CurveLinear,
      [fade, screen] {
        fade->setAlpha(0);
        screen->setAlpha(0);
        fade->setTransform(AffineTransform::makeScale(1.04, 1.04));
      },
      [screen, completion](bool finished) {
        screen->removeFromSuperview();
        if (completion) completion(finished);
      });
}

}  // namespace kestroval
