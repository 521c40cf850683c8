#include "platform/foundation/URLHostAliases.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/URL.h"

namespace platform {

namespace {

struct HostAliasTable {
  std::mutex mutex;
  std::map<std::string, std::string> targets;
};

HostAliasTable& hostAliasTable() {
  static HostAliasTable table;
  return table;
}

[[maybe_unused]] const bool kHostAliasesReset = (addSharedObjectReset(&kHostAliasesReset, [] {
  auto& table = hostAliasTable();
  std::lock_guard lock(table.mutex);
  table.targets.clear();
}), true);

std::string lowerCaseHost(std::string host) {
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return host;
}

}  // namespace

void setURLHostAlias(const std::string& host, const std::string& targetHost, int targetPort) {
  auto& table = hostAliasTable();
  std::lock_guard lock(table.mutex);
  table.targets[lowerCaseHost(host)] = targetHost + ":" + std::to_string(targetPort);
}

void removeURLHostAlias(const std::string& host) {
  auto& table = hostAliasTable();
  std::lock_guard lock(table.mutex);
  table.targets.erase(lowerCaseHost(host));
}

URLHostAliasList urlHostAliases() {
  auto& table = hostAliasTable();
  std::lock_guard lock(table.mutex);
  return URLHostAliasList(table.targets);
}

std::vector<std::string> URLHostAliasList::connectList() const {
  std::vector<std::string> list;
  for (const auto& [host, target] : targets_) list.push_back(host + "::" + target);
  return list;
}

std::string URLHostAliasList::transportAddress(const std::string& url) const {
  if (targets_.empty()) return url;
  URL parsed(url);
  if (!parsed.isValid() || parsed.scheme() != "https") return url;
  if (!targets_.count(lowerCaseHost(parsed.host()))) return url;
  // The scheme is the text before the first ":" (in whatever case it was written).
  return "http" + url.substr(url.find(':'));
}

std::string httpsFormOf(const std::string& plainURL) {
  auto colon = plainURL.find(':');
  if (colon == std::string::npos) return plainURL;
  return "https" + plainURL.substr(colon);
}

}  // namespace platform
