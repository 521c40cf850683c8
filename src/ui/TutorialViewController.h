#pragma once
// The four-page welcome tutorial: three pages that introduce the application and a fourth that invites
// the user to make an account. Pages scroll sideways with paging and page dots; skip shows until the last
// page, where done takes its place; sign-up closes the tutorial and opens the sign-up screen. A build may
// carry its own pictures "tutorial_0" to "tutorial_3"; the custom tutorial then shows those instead of the
// first three standard pages.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>  // members hold a Value by value

#include "platform/foundation/Timer.h"
#include "platform/foundation/Value.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/ViewController.h"

namespace platform {
class Button;
class ImageView;
class Label;
class PageControl;
class View;
}  // namespace platform

namespace kestroval {

class TutorialViewController : public platform::ViewController, public platform::ScrollViewDelegate {
 public:
  static constexpr const char* kInterfaceName = "TutorialViewController";
  static constexpr double kMeasureWidth = 265;
  static constexpr int kPageCount = 4;

  static std::shared_ptr<TutorialViewController> create();
  static std::shared_ptr<TutorialViewController> initWithCustomTutorial();

  static bool doesTutorialExist();
  static bool shouldLaunch();
  // The phone's installed-guides screen on the very first launch: marks "appFirstLaunch" and lays the
  // tutorial over the main navigation view; none when it is not due.
  static std::shared_ptr<TutorialViewController> showOnFirstLaunchOverView(const std::shared_ptr<platform::View>& view);

  // Launch parameters of an application link; "title" names the screen.
  void setupWithParameters(const platform::Value& params);
  const platform::Value& launchParams() const { return launchParams_; }

  int currentPageIndex() const { return currentPageIndex_; }
  bool isCustom() const { return isCustom_; }
  const std::vector<std::shared_ptr<platform::View>>& tutorialPageViews() const { return tutorialPageViews_; }

  void dismissTutorial();
  void signUpPressed();
  void dismissTutorialWithCompletion(std::function<void(bool finished)> completion);
  void pageControlValueChanged();
  void scrollToPageAtIndexAnimated(int index, bool animated);
  platform::Rect frameForPageAtIndex(int index);

  // Outlets of the layout, for the screens and tests that look at them.
  std::shared_ptr<platform::View> outlet(const std::string& name) const;
  std::shared_ptr<platform::ScrollView> scrollView() const { return scrollView_; }
  std::shared_ptr<platform::PageControl> pageControl() const { return pageControl_; }
  std::shared_ptr<platform::View> fadeView() const { return fadeView_; }
  std::shared_ptr<platform::Button> doneButton() const { return doneButton_; }
  std::shared_ptr<platform::Button> skipButton() const { return skipButton_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  unsigned supportedInterfaceOrientations() const override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;

 protected:
  explicit TutorialViewController(bool custom);

 private:
  void configureScrollView();
  void layoutViews();
  void showTutorial();
  void showDoneButton(bool show);
  void setupPage1();
  void page1FadeInImg();
  void setupPage2();
  void setupPage3();
  void setupPage4();
  static void setTextShadow(platform::View& textView);
  bool isSmallPhone() const;
  platform::Size measured(const std::shared_ptr<platform::Label>& label) const;
  void centreBelow(const std::shared_ptr<platform::Label>& label, const std::shared_ptr<platform::View>& above);
  template <class T>
  std::shared_ptr<T> get(const std::string& name) const;

  int currentPageIndex_ = 0;
  bool isCustom_ = false;
  bool buttonsDisabled_ = false;
  platform::Value launchParams_;
  std::vector<std::shared_ptr<platform::View>> tutorialPageViews_;
  std::map<std::string, std::shared_ptr<platform::View>> outlets_;
  std::shared_ptr<platform::ScrollView> scrollView_;
  std::shared_ptr<platform::PageControl> pageControl_;
  std::shared_ptr<platform::View> fadeView_;
  std::shared_ptr<platform::Button> doneButton_;
  std::shared_ptr<platform::Button> skipButton_;
  std::shared_ptr<platform::Timer> imageTimer_;
  std::optional<double> logoLayoutY_;
  std::optional<double> titlePg2LayoutY_;
};

}  // namespace kestroval
