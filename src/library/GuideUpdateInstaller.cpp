/*
 * Builds the next version of a guide's folder beside the installed one and swaps it in as the last
 * step. The fetched files go in first, then the new manifest, then the entries carried over from
 * the installed folder. The result is validated before the commit, and a refusal at an earlier
 * step returns a reason and a verdict without committing.
 */
#include "library/GuideUpdateInstaller.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "data/DataController.h"
#include "data/Guide.h"
#include "library/GuideFolderCarryOver.h"
#include "library/GuideManifest.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FolderReplacement.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/Sandbox.h"

namespace fs = std::filesystem;

namespace kestroval {

namespace {

GuideUpdateInstall updateRefused(int verdict, std::string error) {
  // Logged first, because the return below moves the text out of error.
  KT_LOG("KTUpdateManager - the update was not put in place: " + error);
  return GuideUpdateInstall{false, verdict, std::move(error)};
}

// Moves a fetched file into the assembled folder (a rename within one file system, else a copy).
bool placeFetchedFile(const fs::path& from, const fs::path& to, std::string& error) {
  std::error_code ec;
  // symlink_status does not follow links, so a symbolic link is refused here just as a missing
  // file or a folder is.
  if (!fs::is_regular_file(fs::symlink_status(from, ec))) {
    error = "the fetched file " + from.filename().string() + " is missing";
    return false;
  }
  fs::rename(from, to, ec);
  if (!ec) return true;
  ec.clear();
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) error = "could not copy file to destination: " + to.filename().string() + ": " + ec.message();
  return !ec;
}

bool listsName(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// The fetched folder is used up: files are renamed out of it, so after a refusal halfway a second
// call with the same folder would report them missing. A name listed twice is refused for the same
// reason.
GuideUpdateInstall GuideUpdateInstaller::installUpdate(const std::string& productId, const fs::path& fetchedFolder,
                                                       const std::vector<std::string>& fetched,
                                                       const std::vector<std::string>& removed,
                                                       const platform::Value& manifest) {
  if (!platform::isSafeIdentifier(productId)) return updateRefused(2, "product identifier is not a folder name");
  fs::path target = platform::Sandbox::documents() / productId;
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(target, ec))) return updateRefused(2, "the guide is not installed");
  platform::FolderReplacement next(target);
  if (!next.ok()) return updateRefused(2, "cannot make a folder beside " + target.string());

  std::string error;
  for (const auto& name : fetched) {
    auto from = platform::joinUnder(fetchedFolder, name);
    auto to = platform::joinUnder(next.path(), name);
    // A name such as "img/a.png" is refused even though it stays inside the folder, since an
    // update holds plain names.
    if (!from || !to || name.find('/') != std::string::npos || GuideManifest::isOmittedName(name)) {
      return updateRefused(2, "refusing the file name " + name);
    }
    if (!placeFetchedFile(*from, *to, error)) return updateRefused(2, error);
  }
  if (!platform::AtomicFile::writeFile(next.path() / GuideManifest::kFileName, manifest.dump(2))) {
    return updateRefused(2, "There was a problem writing the new manifest");
  }
  // The old manifest must stay behind, as the new one already stands under the same name.
  auto leaves = [&](const std::string& name) { return name == GuideManifest::kFileName || listsName(removed, name); };
  if (!carryOverInstalledFiles(target, next.path(), error, leaves)) return updateRefused(2, error);

  int verdict = Guide::validateGuideBundleAtPath(next.path());
  // A missing listed file does not stop the swap: that verdict travels back in the result.
  if (verdict == Guide::kBundleDatabaseMissing) return updateRefused(verdict, "the updated guide has no usable manifest or database");
  if (!DataController::addSkipBackupAttributeToItemAtPath(next.path().string())) KT_LOG("Failed adding no-backup attr");
  if (!next.commit(&error)) return updateRefused(2, error);
  return GuideUpdateInstall{true, verdict, {}};
}

}  // namespace kestroval
