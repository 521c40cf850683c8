#include "platform/foundation/URLHostAliases.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/URL.h"

namespace platform {

namespace {

struct HostAliasTable {
  std::mutex mutex;
  std::map<std::string, std::string> targets;
  std::map<std::string, std::string> sockets;
  std::string trustedCertificates;
};

HostAliasTable& hostAliasTable() {
  static HostAliasTable table;
  return table;
}

[[maybe_unused]] const bool kHostAliasesReset = (addSharedObjectReset(&kHostAliasesReset, [] {
  auto& table = hostAliasTable();
  std::lock_guard lock(table.mutex);
  table.targets.clear();
  table.sockets.clear();
  table.trustedCertificates.clear();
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

std::vector<std::string> urlHostAliasConnectList() {
  auto& table = hostAliasTable();
  std::lock_guard lock(table.mutex);
  std::vector<std::string> list;
  for (const auto& [host, target] : table.targets) list.push_back(host + "::" + target);
  return list;
}

void setURLHostSocket(const std::string& host, const std::string& socketPath) {
  auto& table = hostAliasTable();
  std::lock_guard lock(table.mutex);
  table.sockets[lowerCaseHost(host)] = socketPath;
}

void removeURLHostSocket(const std::string& host) {
  auto& table = hostAliasTable();
  std::lock_guard lock(table.mutex);
  table.sockets.erase(lowerCaseHost(host));
}

std::string urlHostSocketFor(const std::string& url) {
  const std::string host = lowerCaseHost(URL(url).host());
  auto& table = hostAliasTable();
  std::lock_guard lock(table.mutex);
  auto it = table.sockets.find(host);
  return it == table.sockets.end() ? std::string() : it->second;
}

void setURLTrustedCertificatesFile(const std::string& pemFile) {
  auto& table = hostAliasTable();
  std::lock_guard lock(table.mutex);
  table.trustedCertificates = pemFile;
}

std::string urlTrustedCertificatesFile() {
  auto& table = hostAliasTable();
  std::lock_guard lock(table.mutex);
  return table.trustedCertificates;
}

}  // namespace platform
