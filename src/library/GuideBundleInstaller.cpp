#include "library/GuideBundleInstaller.h"

#include "data/DataController.h"
#include "data/Guide.h"
#include "platform/foundation/FolderReplacement.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Zip.h"

namespace fs = std::filesystem;

namespace kestroval {

namespace {

GuideBundleInstall refused(int verdict, std::string error) { return GuideBundleInstall{false, verdict, std::move(error)}; }

// The installed files that the archive does not replace join the new folder. Hard links cost nothing and
// leave the installed copy untouched; a file system without them gets copies.
bool carryOverInstalledFiles(const fs::path& installed, const fs::path& assembled, std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(installed, ec))) return true;
  for (const auto& entry : fs::directory_iterator(installed, ec)) {
    fs::path destination = assembled / entry.path().filename();
    if (fs::exists(fs::symlink_status(destination, ec))) continue;
    auto type = entry.symlink_status(ec).type();
    std::error_code copyError;
    if (type == fs::file_type::regular) {
      fs::create_hard_link(entry.path(), destination, copyError);
      if (copyError) {
        copyError.clear();
        fs::copy_file(entry.path(), destination, copyError);
      }
    } else if (type == fs::file_type::directory) {
      fs::copy(entry.path(), destination, fs::copy_options::recursive, copyError);
    } else {
      continue;  // links and the like are never carried into a guide folder
    }
    if (copyError) {
      error = "cannot keep " + entry.path().filename().string() + ": " + copyError.message();
      return false;
    }
  }
  if (ec) error = "cannot read " + installed.string() + ": " + ec.message();
  return !ec;
}

}  // namespace

GuideBundleInstall GuideBundleInstaller::installBundle(const fs::path& zipPath, const std::string& productId) {
  if (!platform::isSafeIdentifier(productId)) return refused(2, "product identifier is not a folder name");
  fs::path target = platform::Sandbox::documents() / productId;
  platform::FolderReplacement next(target);
  if (!next.ok()) return refused(2, "cannot make a folder beside " + target.string());

  KT_LOG("Unzipping file to: " + target.string());
  platform::ZipResult unzipped = platform::Zip::extract(zipPath, next.path());
  if (!unzipped) return refused(2, unzipped.error);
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
