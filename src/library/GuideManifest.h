#pragma once
// The manifest of a guide folder (manifest.json): its content and format versions, the lowest application
// version that may open it, and "files", the version of every top-level file that must survive an update.
// These functions compare two manifests and say what an update fetches and what it drops.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace kestroval {

struct GuideManifestFetchList {
  std::vector<std::string> changed;  // listed in both, versions differ and neither is 0
  std::vector<std::string> added;    // listed only in the new files
  std::vector<std::string> removed;  // top-level entries of the folder that the new files do not list
  // Listed in both with no version change, but absent from the folder: fetched, so that the folder is
  // never left short of a file its manifest lists.
  std::vector<std::string> missing;
  // Changed first, then added, then missing: the order in which files are fetched.
  std::vector<std::string> toFetch() const;
};

class GuideManifest {
 public:
  static constexpr const char* kFileName = "manifest.json";
  static constexpr const char* kAttendeeCacheName = "guidecache.db";

  // "manifest.json" and "guidecache.db": never fetched, replaced, deleted nor written into "files".
  static bool isOmittedName(const std::string& name);
  // A name that may become a file at the top of a guide folder: not empty, no folder part, no "..", no
  // NUL byte, and not a name of the application's own unfinished writes.
  static bool isPlainFileName(const std::string& name);
  // The first name of the manifest's "files" that is not a plain file name, if any.
  static std::optional<std::string> firstUnsafeName(const platform::Value& manifest);
  // Folder's manifest.json as an object; a missing or unreadable file reads as an empty object.
  static platform::Value readFromFolder(const std::filesystem::path& folder);
  // Parses a manifest reply; anything but a JSON object reads as an empty manifest.
  static platform::Value parse(const std::string& body);
  // An integer value of the manifest ("guideVersion", "bundleVersion", "minAppVersion-iOS"); 0 when missing.
  static int intForKey(const platform::Value& manifest, const char* key);
  // A file's version: an integer, or text holding one; anything else reads as 0 (never fetched again
  // because of a changed version).
  static long long fileVersion(const platform::Value& version);
  // "files" of a manifest without the omitted names; an empty object when there is none.
  static platform::Value filesWithoutOmitted(const platform::Value& manifest);
  // What an update from oldFiles to newFiles does to the folder whose top-level entry names are given.
  static GuideManifestFetchList fetchList(const platform::Value& oldFiles, const platform::Value& newFiles,
                                          const std::vector<std::string>& folderEntries);
  // Top-level entry names of a folder (files and folders), sorted.
  static std::vector<std::string> folderEntries(const std::filesystem::path& folder);
  // The manifest an update writes: the working manifest's other keys, "files" replaced by files, the two
  // versions taken from the retrieved manifest.
  static platform::Value rewritten(const platform::Value& working, const platform::Value& retrieved,
                                   const platform::Value& files);
};

}  // namespace kestroval
