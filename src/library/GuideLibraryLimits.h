#pragma once
// The build's limits on what the guide library takes from the network (information property list):
// "KTBundleDownloadLimit" (a bundle's download), "KTBundleUnpackLimit" and "KTUnpackRatioLimit" (what a
// bundle may unpack to) and "KTUpdateFileLimit" (one file of an update). A value that is absent or not
// positive reads as the default given here.
#include <cstdint>

#include "platform/foundation/Zip.h"

namespace kestroval {

class GuideLibraryLimits {
 public:
  static constexpr std::int64_t kDefaultBundleDownloadLimit = std::int64_t(2) << 30;
  static constexpr std::int64_t kDefaultUpdateFileLimit = std::int64_t(512) << 20;

  static std::int64_t bundleDownloadLimit();
  static std::int64_t updateFileLimit();
  static platform::ZipLimits bundleUnpackLimits();
};

}  // namespace kestroval
