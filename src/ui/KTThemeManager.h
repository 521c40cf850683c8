#pragma once
// Which theme and chrome images are current: the open guide's while a guide is open, the application's
// otherwise. The application's are read once when the manager is made; a guide's are read on the first
// request while it is open and kept until the guide changes, closes or its caches are reset.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ui/KTTheme.h"

namespace platform {
class Image;
}  // namespace platform

namespace kestroval {

class Guide;

class KTThemeManager {
 public:
  enum ThemeType { kAppTheme = 0, kGuideTheme = 1 };

  static KTThemeManager& sharedManager();
  ~KTThemeManager();

  std::shared_ptr<const KTTheme> currentTheme();
  std::shared_ptr<const platform::Image> currentNavBarImage();
  std::shared_ptr<const platform::Image> currentSubBarImage();
  std::shared_ptr<const platform::Image> currentGuideBlurredCoverImage();
  // The open guide's "name.type" when it exists in the guide's folder, else the application's resource of
  // that name and type; read anew on every call.
  std::shared_ptr<const platform::Image> getImageWithContentsOfFileOfType(const std::string& name,
                                                                           const std::string& type);
  // Forgets the guide's theme and images so the next request reads the guide's files again.
  void resetGuideTheme();

  // 0: the application's resource "colors.json"; 1: the open guide's "colors.json", or the application's
  // theme object itself when that file cannot be read.
  std::shared_ptr<const KTTheme> loadThemeForType(int type);
  std::shared_ptr<const platform::Image> loadImageForNavBar();
  std::shared_ptr<const platform::Image> loadImageForSubBar();
  std::shared_ptr<const platform::Image> loadGuideBlurredCoverImage();

  std::shared_ptr<const KTTheme> appTheme() const { return appTheme_; }

  // A theme read from colors.json text: every valid colour of "colors" set, the rest unset. Bad JSON,
  // a missing "colors", values that are not text and bad hex texts leave colours unset.
  static std::shared_ptr<KTTheme> themeFromJSONText(const std::string& text);

  // For tests that change the application's resources: makes the manager again on the next call.
  static void resetForTesting();

 private:
  KTThemeManager();
  struct GuideCache;
  enum ImageSlot { kNavBarSlot, kSubBarSlot, kCoverSlot };
  GuideCache& guideCacheLocked();
  std::shared_ptr<const platform::Image> currentGuideImage(ImageSlot slot,
                                                           std::shared_ptr<const platform::Image> (KTThemeManager::*load)(),
                                                           const std::shared_ptr<const platform::Image>& appImage);

  std::shared_ptr<const KTTheme> appTheme_;
  std::shared_ptr<const platform::Image> appNavBarImage_;
  std::shared_ptr<const platform::Image> appBlurredCoverImage_;
  std::shared_ptr<const platform::Image> appSubBarImage_;

  // The guide caches are filled on the main thread and dropped from the guide-load worker through the
  // notifications, so they are guarded.
  std::mutex mutex_;
  std::unique_ptr<GuideCache> guide_;
  std::shared_ptr<void> loadedObserver_;
  std::shared_ptr<void> unloadedObserver_;
};

}  // namespace kestroval
