#pragma once
// The keeper of the "seen" flags of the two helps (the contact-card tutorial and the pull-down-to-search
// hint), and the one that shows the card tutorial. The screens decide when to ask.
#include <memory>

#include "platform/foundation/SharedSlot.h"
#include "platform/kit/IntroPanelView.h"

namespace platform {
class View;
}

namespace kestroval {

class KTTutorialDelegate {
 public:
  virtual ~KTTutorialDelegate() = default;
  virtual void tutorialWasClosed() {}
  virtual void editTutorialCreateCardPressed() {}
};

class KTTutorialManager : public platform::IntroPanelViewDelegate {
 public:
  static constexpr const char* kShouldSkipCardTutorialKey = "shouldSkipCardTutorial";
  static constexpr const char* kShouldSkipPullToSearchTutorialKey = "shouldSkipPullToSearchTutorial";
  static constexpr double kFadeDuration = 0.2;

  static KTTutorialManager& sharedManager();

  // The attendee tutorial of the home menus is never shown.
  bool shouldSkipSocialGuideTutorial() const { return true; }
  // Seen, or a signed-in user who already has a card.
  bool shouldSkipCardTutorial() const;
  void setShouldSkipCardTutorial(bool skip);
  bool shouldSkipPullToSearchTutorial() const;
  void setShouldSkipPullToSearchTutorial(bool skip);

  void showCardTutorialInViewWithDelegate(const std::shared_ptr<platform::View>& view,
                                          std::weak_ptr<KTTutorialDelegate> delegate);
  void addCardPressed();

  std::shared_ptr<KTTutorialDelegate> delegate() const { return delegate_.lock(); }
  std::shared_ptr<platform::IntroPanelView> currentTutorial() const { return tutorial_; }

  void introDidFinish(platform::IntroPanelView& intro) override;

 private:
  KTTutorialManager() = default;
  static std::shared_ptr<KTTutorialManager> instance();
  std::weak_ptr<KTTutorialDelegate> delegate_;
  std::shared_ptr<platform::IntroPanelView> tutorial_;
};

}  // namespace kestroval
