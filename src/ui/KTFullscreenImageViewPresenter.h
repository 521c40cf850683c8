#pragma once
// Opens a picture, or a picture's address with a placeholder, in the full-screen image viewer with a
// title. On a phone with system 7 or later the presenting screen supplies the zoom transition; on a
// tablet or an older system the viewer cross-dissolves in and the status bar fades out.
#include <functional>
#include <memory>
#include <string>

namespace platform {
class Image;
class ViewController;
}  // namespace platform

namespace kestroval {

class KTFullscreenImageViewPresenter {
 public:
  static constexpr double kStatusBarFadeDuration = 0.3;

  using Screen = std::shared_ptr<platform::ViewController>;
  using Picture = std::shared_ptr<const platform::Image>;

  static void presentFromViewControllerImage(const Screen& screen, const Picture& image);
  static void presentFromViewControllerImageTitleText(const Screen& screen, const Picture& image,
                                                      const std::string& titleText);
  static void presentFromViewControllerImageWithURLPlaceholderImage(const Screen& screen, const std::string& url,
                                                                    const Picture& placeholder);
  static void presentFromViewControllerImageWithURLPlaceholderImageTitleText(const Screen& screen,
                                                                             const std::string& url,
                                                                             const Picture& placeholder,
                                                                             const std::string& titleText);
  static void presentFromViewControllerImageWithURLPlaceholderImageTitleTextAnimatedCompletion(
      const Screen& screen, const std::string& url, const Picture& placeholder, const std::string& titleText,
      bool animated, std::function<void()> completion);
};

}  // namespace kestroval
