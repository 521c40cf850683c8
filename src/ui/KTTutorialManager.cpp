#include "ui/KTTutorialManager.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "ui/KTAppShell.h"

namespace kestroval {

namespace {

platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }

void storeFlag(bool value, const char* key) {
  defaults().setBoolForKey(value, key);
  defaults().synchronize();
}

}  // namespace

// Held by a shared pointer so the pager can keep it weakly as its delegate.
std::shared_ptr<KTTutorialManager> KTTutorialManager::instance() {
  static platform::SharedSlot<KTTutorialManager> slot(
      [] { return std::shared_ptr<KTTutorialManager>(new KTTutorialManager()); });
  return slot.pointer();
}

KTTutorialManager& KTTutorialManager::sharedManager() { return *instance(); }

bool KTTutorialManager::shouldSkipCardTutorial() const {
  if (defaults().boolForKey(kShouldSkipCardTutorialKey)) return true;
  auto& hasCards = KTAppShell::shared().currentUserHasCards;
  return hasCards && hasCards();
}

void KTTutorialManager::setShouldSkipCardTutorial(bool skip) { storeFlag(skip, kShouldSkipCardTutorialKey); }

bool KTTutorialManager::shouldSkipPullToSearchTutorial() const {
  return defaults().boolForKey(kShouldSkipPullToSearchTutorialKey);
}

void KTTutorialManager::setShouldSkipPullToSearchTutorial(bool skip) {
  storeFlag(skip, kShouldSkipPullToSearchTutorialKey);
}

void KTTutorialManager::showCardTutorialInViewWithDelegate(const std::shared_ptr<platform::View>& view,
                                                           std::weak_ptr<KTTutorialDelegate> delegate) {
  if (!view) return;
  delegate_ = std::move(delegate);
  std::vector<std::shared_ptr<platform::View>> pages;
  if (auto make = KTAppShell::shared().newCardTutorialView) {
    for (int page = 1; page <= 3; ++page) {
      std::function<void()> onAdd;
      if (page == 3) onAdd = [] { sharedManager().addCardPressed(); };
      if (auto p = make(page, onAdd)) pages.push_back(p);
    }
  }
  tutorial_ = platform::IntroPanelView::create(platform::Screen::mainScreen().bounds(), pages);
  tutorial_->setBackgroundColor(platform::Color::colorWithWhite(0, 0.9));
  tutorial_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  tutorial_->setDelegate(instance());
  // Over the whole window, above every other view (a card overlay included), when the view is in one.
  std::shared_ptr<platform::View> host = view->window();
  if (!host) host = view;
  tutorial_->showInViewAnimateDuration(host, kFadeDuration);
}

void KTTutorialManager::addCardPressed() {
  if (tutorial_) tutorial_->hideWithFadeOutDuration(kFadeDuration);
  std::weak_ptr<KTTutorialDelegate> weak = delegate_;
  platform::dispatchMainAfter(kFadeDuration, [weak] {
    if (auto d = weak.lock()) d->editTutorialCreateCardPressed();
  });
}

void KTTutorialManager::introDidFinish(platform::IntroPanelView& intro) {
  intro.hideWithFadeOutDuration(kFadeDuration);
  std::weak_ptr<KTTutorialDelegate> weak = delegate_;
  platform::dispatchMainAfter(kFadeDuration, [weak] {
    if (auto d = weak.lock()) d->tutorialWasClosed();
  });
}

}  // namespace kestroval
