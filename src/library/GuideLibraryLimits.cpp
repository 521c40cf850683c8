/*
 * Reads each limit from the information property list on every call and lets only a positive value
 * replace the default.
 */
#include "library/GuideLibraryLimits.h"

#include <nlohmann/json.hpp>

#include "app/KTAppInfo.h"

namespace kestroval {

namespace {

std::int64_t positiveSetting(const char* key, std::int64_t fallback) {
  std::int64_t value = platform::integerForKey(KTAppInfo::infoDictionary(), key);
  return value > 0 ? value : fallback;
}

}  // namespace

std::int64_t GuideLibraryLimits::bundleDownloadLimit() {
  return positiveSetting("KTBundleDownloadLimit", kDefaultBundleDownloadLimit);
}

std::int64_t GuideLibraryLimits::updateFileLimit() { return positiveSetting("KTUpdateFileLimit", kDefaultUpdateFileLimit); }

platform::ZipLimits GuideLibraryLimits::bundleUnpackLimits() {
  platform::ZipLimits limits;
  // A negative setting falls back to the struct's own default before the cast; converted directly,
  // -1 would become a limit of 18446744073709551615.
  limits.maxTotalBytes = std::uint64_t(positiveSetting("KTBundleUnpackLimit", std::int64_t(limits.maxTotalBytes)));
  limits.maxRatio = std::uint64_t(positiveSetting("KTUnpackRatioLimit", std::int64_t(limits.maxRatio)));
  return limits;
}

}  // namespace kestroval
