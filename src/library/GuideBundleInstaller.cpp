#include "library/GuideBundleInstaller.h"

#include <fcntl.h>
#include <unistd.h>

#include "data/DataController.h"
#include "data/Guide.h"
#include "library/GuideFolderCarryOver.h"
#include "library/GuideLibraryLimits.h"
#include "library/GuideManifest.h"
#include "platform/foundation/FolderReplacement.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Zip.h"

namespace fs = std::filesystem;

namespace kestroval {

namespace {

GuideBundleInstall refused(int verdict, std::string error) { return GuideBundleInstall{false, verdict, std::move(error)}; }

}  // namespace

GuideBundleInstall GuideBundleInstaller::installBundle(const fs::path& zipPath, const std::string& productId) {
  int fd = ::open(zipPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return refused(2, "not a readable zip archive: " + zipPath.string());
  GuideBundleInstall install = installBundle(fd, productId);
  ::close(fd);
  return install;
}

GuideBundleInstall GuideBundleInstaller::installBundle(int zipFile, const std::string& productId) {
  if (!platform::isSafeIdentifier(productId)) return refused(2, "product identifier is not a folder name");
  fs::path target = platform::Sandbox::documents() / productId;
  platform::FolderReplacement next(target);
  if (!next.ok()) return refused(2, "cannot make a folder beside " + platform::Sandbox::placeInHome(target));

  KT_LOG("Unzipping file to: " + platform::Sandbox::placeInHome(target));
  platform::ZipResult unzipped = platform::Zip::extract(zipFile, next.path(), true, GuideLibraryLimits::bundleUnpackLimits());
  if (!unzipped) return refused(2, unzipped.error);
  // The manifest's names become paths of the update and of the bundle check: one that could point
  // anywhere but a file at the top of the guide's folder refuses the whole bundle.
  if (auto unsafe = GuideManifest::firstUnsafeName(GuideManifest::readFromFolder(next.path()))) {
    return refused(2, "the manifest lists \"" + *unsafe + "\", which is not a plain file name");
  }
  // The manifest and the databases must come from the archive itself: an old guide.db beside a new
  // summary would be a guide that is neither the old one nor the new one.
  if (Guide::validateGuideBundleAtPath(next.path()) == Guide::kBundleDatabaseMissing) {
    return refused(Guide::kBundleDatabaseMissing, "the bundle has no usable manifest or database");
  }
  std::string error;
  if (!carryOverInstalledFiles(target, next.path(), error)) return refused(2, error);
  int verdict = Guide::validateGuideBundleAtPath(next.path());
  if (verdict == Guide::kBundleDatabaseMissing) return refused(verdict, "the bundle has no usable manifest or database");
  if (!DataController::addSkipBackupAttributeToItemAtPath(next.path().string())) KT_LOG("Failed adding no-backup attr");
  if (!next.commit(&error)) return refused(2, error);
  KT_LOG("Done unzipping");
  return GuideBundleInstall{true, verdict, {}};
}

}  // namespace kestroval
