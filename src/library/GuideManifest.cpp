/*
 * Reads guide manifests and works out how a folder gets from one file list to another. Readers
 * turn bad input into an empty object, so the comparison needs no error path of its own. fetchList
 * takes two "files" objects and the names found on disk, and rewritten then builds the manifest
 * that goes with the new list. Nothing here writes to disk.
 */
#include "library/GuideManifest.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "data/Guide.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/InterruptedWrites.h"
#include "platform/foundation/SafePath.h"

namespace fs = std::filesystem;

namespace kestroval {

std::vector<std::string> GuideManifestFetchList::toFetch() const {
  std::vector<std::string> list = changed;
  list.insert(list.end(), added.begin(), added.end());
  list.insert(list.end(), missing.begin(), missing.end());
  return list;
}

bool GuideManifest::isOmittedName(const std::string& name) { return name == kFileName || name == kAttendeeCacheName; }

bool GuideManifest::isPlainFileName(const std::string& name) {
  return name.find('/') == std::string::npos && name != "." && platform::joinUnder("/guide", name).has_value() &&
         !platform::InterruptedWrites::isReservedName(name);
}

std::optional<std::string> GuideManifest::firstUnsafeName(const platform::Value& manifest) {
  auto files = manifest.is_object() ? manifest.find("files") : manifest.end();
  if (files == manifest.end() || !files->is_object()) return std::nullopt;
  for (const auto& entry : files->items()) {
    if (!isPlainFileName(entry.key())) return entry.key();
  }
  return std::nullopt;
}

platform::Value GuideManifest::readFromFolder(const fs::path& folder) {
  auto text = Guide::manifestTextAtPath(folder);
  return text ? parse(*text) : platform::Value::object();
}

platform::Value GuideManifest::parse(const std::string& body) {
  platform::Value manifest = platform::parseJSON(body).value_or(platform::Value());
  return manifest.is_object() ? manifest : platform::Value::object();
}

int GuideManifest::intForKey(const platform::Value& manifest, const char* key) {
  return static_cast<int>(platform::integerForKey(manifest, key));
}

long long GuideManifest::fileVersion(const platform::Value& version) { return platform::integerValue(version); }

platform::Value GuideManifest::filesWithoutOmitted(const platform::Value& manifest) {
  platform::Value files = platform::Value::object();
  if (!manifest.is_object()) return files;
  auto listed = manifest.find("files");
  if (listed == manifest.end() || !listed->is_object()) return files;
  for (const auto& [name, version] : listed->items()) {
    if (!isOmittedName(name)) files[name] = version;
  }
  return files;
}

// With old files a:1, b:2, c:3, new files a:2, b:2, d:1 and a folder holding a and c, d is added,
// c is removed, a is changed and b is missing; toFetch then gives a, d, b. Both file arguments
// must be JSON objects.
GuideManifestFetchList GuideManifest::fetchList(const platform::Value& oldFiles, const platform::Value& newFiles,
                                               const std::vector<std::string>& unsortedEntries) {
  std::vector<std::string> folderEntries = unsortedEntries;
  std::sort(folderEntries.begin(), folderEntries.end());
  GuideManifestFetchList list;
  for (const auto& [name, _] : newFiles.items()) {
    if (!oldFiles.contains(name) && !isOmittedName(name)) list.added.push_back(name);
  }
  // Starts from what is on disk, so an entry that neither manifest lists is removed too.
  for (const auto& name : folderEntries) {
    if (!newFiles.contains(name) && !isOmittedName(name)) list.removed.push_back(name);
  }
  KT_LOG("KTUpdateManager - Added files: " + std::to_string(list.added.size()) + ", removed entries: " +
         std::to_string(list.removed.size()));
  for (const auto& [name, oldVersion] : oldFiles.items()) {
    if (isOmittedName(name) || !newFiles.contains(name)) continue;
    if (std::find(list.removed.begin(), list.removed.end(), name) != list.removed.end()) continue;
    long long before = fileVersion(oldVersion);
    long long after = fileVersion(newFiles[name]);
    // A version of 0 on either side, which is also how an unreadable one reads, does not count as
    // a change. Such a file is still fetched when the folder lacks it. The binary search relies on
    // the sort at the top.
    if (before != after && before != 0 && after != 0) {
      KT_LOG("KTUpdateManager - We should update: " + name + " " + std::to_string(before) + " to " + std::to_string(after));
      list.changed.push_back(name);
    } else if (!std::binary_search(folderEntries.begin(), folderEntries.end(), name)) {
      list.missing.push_back(name);
    }
  }
  return list;
}

std::vector<std::string> GuideManifest::folderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list, which fetchList takes to mean that the
  // files listed in both manifests are absent.
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

platform::Value GuideManifest::rewritten(const platform::Value& working, const platform::Value& retrieved,
                                         const platform::Value& files) {
  platform::Value manifest = working.is_object() ? working : platform::Value::object();
  manifest["files"] = files;
  for (const char* key : {"guideVersion", "bundleVersion"}) {
    if (retrieved.is_object() && retrieved.contains(key)) {
      manifest[key] = retrieved[key];
    } else {
      // A version the retrieved manifest lacks is erased, because keeping the working one would
      // label the new files with the old version.
      manifest.erase(key);
    }
  }
  return manifest;
}

}  // namespace kestroval
