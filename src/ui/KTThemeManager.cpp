#include "ui/KTThemeManager.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "data/GuideDataManager.h"
#include "data/SQLManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RegularFileAtPlace.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"
#include "ui/KTColorAdditions.h"

namespace kestroval {

namespace {

std::mutex& singletonMutex() {
  static std::mutex mutex;
  return mutex;
}

std::unique_ptr<KTThemeManager>& singletonSlot() {
  static std::unique_ptr<KTThemeManager> manager;
  return manager;
}

// A guide's colours are a few dozen entries; a larger file did not come with a guide.
constexpr std::size_t kMostColorsBytes = 1024 * 1024;

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

std::shared_ptr<const platform::Image> appImage(const std::string& name, const std::string& type = "png") {
  return platform::Image::imageNamed(name + "." + type);
}

// The guide's own file of that name, when a guide is open and the file can be read as an image.
std::shared_ptr<const platform::Image> guideImage(const std::string& fileName) {
  auto path = SQLManager::sharedSQLManager().pathForResource(fileName);
  std::error_code ec;
  if (!path || !std::filesystem::is_regular_file(*path, ec)) return nullptr;
  return platform::Image::imageWithContentsOfFile(*path);
}

std::shared_ptr<const platform::Image> navBarStretchable(const std::shared_ptr<const platform::Image>& image) {
  if (!image) return nullptr;
  return image->stretchableImageWithLeftCapWidthTopCapHeight(10, 20);
}

}  // namespace

struct KTThemeManager::GuideCache {
  std::weak_ptr<Guide> guide;  // the guide these belong to; another guide's request starts afresh
  std::shared_ptr<const KTTheme> theme;
  struct CachedImage {
    std::shared_ptr<const platform::Image> image;
    bool loaded = false;
  };
  std::array<CachedImage, 3> images;  // by ImageSlot
};

KTThemeManager& KTThemeManager::sharedManager() {
  std::lock_guard lock(singletonMutex());
  auto& slot = singletonSlot();
  if (!slot) {
    slot.reset(new KTThemeManager());
    platform::addSharedObjectReset(&slot, &KTThemeManager::resetForTesting);
  }
  return *slot;
}

void KTThemeManager::resetForTesting() {
  std::lock_guard lock(singletonMutex());
  singletonSlot().reset();
}

KTThemeManager::KTThemeManager() {
  appTheme_ = loadThemeForType(kAppTheme);
  appNavBarImage_ = navBarStretchable(appImage("navbar_background"));
  appBlurredCoverImage_ = appImage("blurred-cover");
  appSubBarImage_ = appImage("bar");
  // Opening another guide or closing one must never leave the previous guide's colours current.
  auto drop = [this](const platform::Notification&) {
    std::lock_guard lock(mutex_);
    guide_.reset();
  };
  auto& center = platform::NotificationCenter::defaultCenter();
  loadedObserver_ = center.addObserver(kGuideLoadedNotification, nullptr, drop);
  unloadedObserver_ = center.addObserver(kGuideUnloadedNotification, nullptr, drop);
}

KTThemeManager::~KTThemeManager() = default;

KTThemeManager::GuideCache& KTThemeManager::guideCacheLocked() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  if (!guide_ || guide_->guide.lock() != guide) {
    guide_ = std::make_unique<GuideCache>();
    guide_->guide = guide;
  }
  return *guide_;
}

std::shared_ptr<const KTTheme> KTThemeManager::currentTheme() {
  if (!GuideDataManager::sharedGuideDataManager().guideIsLoaded()) {
    std::lock_guard lock(mutex_);
    guide_.reset();
    return appTheme_;
  }
  std::lock_guard lock(mutex_);
  auto& cache = guideCacheLocked();
  if (!cache.theme) cache.theme = loadThemeForType(kGuideTheme);
  return cache.theme;
}

std::shared_ptr<const platform::Image> KTThemeManager::currentGuideImage(
    ImageSlot slot, std::shared_ptr<const platform::Image> (KTThemeManager::*load)(),
    const std::shared_ptr<const platform::Image>& appImage) {
  if (!GuideDataManager::sharedGuideDataManager().guideIsLoaded()) return appImage;
  std::lock_guard lock(mutex_);
  auto& cache = guideCacheLocked();
  auto& cached = cache.images[slot];
  // The fallback to the application's image is cached too, until the guide changes or is reset.
  if (!cached.loaded) {
    cached.image = (this->*load)();
    cached.loaded = true;
  }
  return cached.image;
}

std::shared_ptr<const platform::Image> KTThemeManager::currentNavBarImage() {
  return currentGuideImage(kNavBarSlot, &KTThemeManager::loadImageForNavBar, appNavBarImage_);
}

std::shared_ptr<const platform::Image> KTThemeManager::currentSubBarImage() {
  return currentGuideImage(kSubBarSlot, &KTThemeManager::loadImageForSubBar, appSubBarImage_);
}

std::shared_ptr<const platform::Image> KTThemeManager::currentGuideBlurredCoverImage() {
  return currentGuideImage(kCoverSlot, &KTThemeManager::loadGuideBlurredCoverImage, appBlurredCoverImage_);
}

std::shared_ptr<const platform::Image> KTThemeManager::getImageWithContentsOfFileOfType(const std::string& name,
                                                                                         const std::string& type) {
  if (GuideDataManager::sharedGuideDataManager().guideIsLoaded()) {
    if (auto image = guideImage(name + "." + type)) return image;
  }
  return appImage(name, type);
}

void KTThemeManager::resetGuideTheme() {
  std::lock_guard lock(mutex_);
  guide_.reset();
}

std::shared_ptr<const KTTheme> KTThemeManager::loadThemeForType(int type) {
  std::optional<std::string> text;
  if (type == kGuideTheme) {
    // The open guide's own colours, in the home: only a plain file of the user's, anything else kept aside.
    if (auto path = SQLManager::sharedSQLManager().pathForResource("colors.json"))
      text = platform::RegularFileAtPlace::read(*path, kMostColorsBytes, "the guide's colours " + *path,
                                                  platform::RegularFileAtPlace::Names::Several);
    if (!text) return appTheme_;
  } else if (auto path = platform::Bundle::mainBundle().pathForResourceOfType("colors", "json")) {
    text = readWholeFile(*path);
  }
  return themeFromJSONText(text.value_or(""));
}

std::shared_ptr<const platform::Image> KTThemeManager::loadImageForNavBar() {
  if (auto image = navBarStretchable(guideImage("navbar_background.png"))) return image;
  return appNavBarImage_;
}

std::shared_ptr<const platform::Image> KTThemeManager::loadImageForSubBar() {
  if (auto image = guideImage("bar.png")) return image;
  return appSubBarImage_;
}

std::shared_ptr<const platform::Image> KTThemeManager::loadGuideBlurredCoverImage() {
  if (auto image = guideImage("cover-blurred.png")) return image;
  return appBlurredCoverImage_;
}

std::shared_ptr<KTTheme> KTThemeManager::themeFromJSONText(const std::string& text) {
  auto theme = std::make_shared<KTTheme>();
  platform::Value root = platform::parseJSON(text).value_or(platform::Value());
  if (!root.is_object()) {
    if (!text.empty()) KT_LOG("theme file is not a JSON object");
    return theme;
  }
  auto colors = root.find("colors");
  if (colors == root.end() || !colors->is_object()) return theme;
  for (const auto& [name, value] : colors->items()) {
    if (!value.is_string()) continue;
    if (!KTTheme::colorNameFromString(name)) continue;
    if (auto color = colorWithHexString(value.get<std::string>())) theme->setColorNamed(name, *color);
  }
  return theme;
}

}  // namespace kestroval
