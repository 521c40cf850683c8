#include "ui/KTFullscreenImageViewPresenter.h"

#include "platform/kit/Application.h"
#include "platform/kit/FullscreenImageViewController.h"
#include "platform/kit/View.h"

namespace kestroval {

using platform::Application;

void KTFullscreenImageViewPresenter::presentFromViewControllerImage(const Screen& screen, const Picture& image) {
  presentFromViewControllerImageWithURLPlaceholderImageTitleText(screen, "", image, "");
}

void KTFullscreenImageViewPresenter::presentFromViewControllerImageTitleText(const Screen& screen,
                                                                             const Picture& image,
                                                                             const std::string& titleText) {
  presentFromViewControllerImageWithURLPlaceholderImageTitleText(screen, "", image, titleText);
}

void KTFullscreenImageViewPresenter::presentFromViewControllerImageWithURLPlaceholderImage(
    const Screen& screen, const std::string& url, const Picture& placeholder) {
  presentFromViewControllerImageWithURLPlaceholderImageTitleText(screen, url, placeholder, "");
}

void KTFullscreenImageViewPresenter::presentFromViewControllerImageWithURLPlaceholderImageTitleText(
    const Screen& screen, const std::string& url, const Picture& placeholder, const std::string& titleText) {
  presentFromViewControllerImageWithURLPlaceholderImageTitleTextAnimatedCompletion(screen, url, placeholder,
                                                                                   titleText, true, {});
}

void KTFullscreenImageViewPresenter::presentFromViewControllerImageWithURLPlaceholderImageTitleTextAnimatedCompletion(
    const Screen& screen, const std::string& url, const Picture& placeholder, const std::string& titleText,
    bool animated, std::function<void()> completion) {
  if (!screen) return;
  auto viewer = platform::FullscreenImageViewController::create(url, placeholder);
  viewer->setTitleText(titleText);
  auto& app = Application::sharedApplication();
  bool phone = app.userInterfaceIdiom() == platform::UserInterfaceIdiom::Phone;
  if (phone && app.systemMajorVersion() >= 7) {
    viewer->setTransitioningDelegate(screen);
    // The zoom transition keeps the presenting screen beneath the viewer.
    viewer->setModalPresentationStyle(platform::ModalPresentationStyle::OverFullScreen);
  } else {
    viewer->setModalTransitionStyle(platform::ModalTransitionStyle::CrossDissolve);
    auto statusBar = app.statusBarView();
    platform::View::animateWithDuration(kStatusBarFadeDuration, [statusBar] { statusBar->setAlpha(0); });
  }
  screen->presentViewControllerAnimatedCompletion(viewer, animated, std::move(completion));
}

}  // namespace kestroval
