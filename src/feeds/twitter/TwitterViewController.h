#pragma once
// The Twitter module screen (module word "twitter"): one page per hash tag and account name of its link,
// side by side in a horizontally paging scroll view under a collapsed picker of the names, built once the
// person allowed access to the device's Twitter accounts. It writes tweets through the platform's sheet or
// a Twitter application, and shows one alert at a time for itself and its pages.
#include <memory>
#include <string>
#include <vector>

#include "app/screens/ModularViewController.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/ScrollView.h"
#include "platform/social/AccountStore.h"
#include "ui/CollapsedPickerView.h"


namespace kestroval {

class KTFooterButton;
class TwitterPageController;

class TwitterViewController : public ModularViewController,
                              public CollapsedPickerViewDataSource,
                              public CollapsedPickerViewDelegate,
                              public platform::ScrollViewDelegate,
                              public platform::AlertViewDelegate {
 public:
  static constexpr const char* kClassName = "TwitterViewController";
  static constexpr int kCloseAlertTag = 101;
  static constexpr double kPickerHeight = CollapsedPickerView::kRowHeight + CollapsedPickerView::kCollapsedContainerExtra;
  static constexpr double kFooterHeight = 50;

  static std::shared_ptr<TwitterViewController> create();
  ~TwitterViewController() override;

  // "#" + each entry of "hash", then "@" + each entry of "username", split at "," (empty entries dropped,
  // the rest as written).
  static std::vector<std::string> getHashes(const KTParameters& parameters);

  void setupWithParameters(const KTParameters& parameters) override;

  const std::vector<std::string>& hashtags() const { return hashtags_; }
  const std::vector<std::shared_ptr<TwitterPageController>>& pages() const { return pages_; }
  int currentIndex() const { return currentIndex_; }
  // The page index last reported by this screen's scroll view.
  int previousPage() const { return previousPage_; }
  bool isAlertShowing() const { return isAlertShowing_; }
  void setIsAlertShowing(bool showing) { isAlertShowing_ = showing; }
  std::shared_ptr<CollapsedPickerView> hashPickerView() const { return hashPickerView_; }
  std::shared_ptr<platform::ScrollView> scrollView() const { return scrollView_; }
  std::shared_ptr<KTFooterButton> composeTweetButton() const { return composeTweetButton_; }

  void showTweetSheet();
  platform::Rect frameForPageAtIndex(size_t index) const;
  platform::Size contentSizeForPagingScrollView() const;
  platform::Point contentOffsetForPageAtIndex(size_t index) const;
  void disableAllPagesBut(int index);

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void configureContextMenu() override;
  void applyTheme(const KTTheme& theme) override;
  void didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) override;

  int numberOfRowsInCollapsedPickerView(CollapsedPickerView&) override;
  std::string collapsedPickerViewTitleForIndex(CollapsedPickerView&, int index) override;
  void indexDidChangeTo(unsigned index) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

 protected:
  TwitterViewController() = default;

 private:
  void buildPages(const std::vector<platform::SocialAccount>& accounts);
  void showCloseAlert(const std::string& title, const std::string& message);
  void layoutPages();

  std::vector<std::string> hashtags_;
  std::shared_ptr<CollapsedPickerView> hashPickerView_;
  std::vector<std::shared_ptr<TwitterPageController>> pages_;
  bool pagesBuilt_ = false;
  int currentIndex_ = 0;
  // Per screen: two Twitter screens on two stacks must not follow each other's scrolling.
  int previousPage_ = 0;
  std::shared_ptr<platform::AccountStore> accountStore_;
  bool isAlertShowing_ = false;
  std::shared_ptr<platform::AlertView> noTwitterAccountAlert_, noTwitterAccessAlert_;
  std::shared_ptr<platform::ScrollView> scrollView_;
  std::shared_ptr<KTFooterButton> composeTweetButton_;
};

}  // namespace kestroval
