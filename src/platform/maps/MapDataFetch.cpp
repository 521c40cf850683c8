/*
 * Runs one blocking libcurl transfer and turns its outcome into a MapDataReply. The address scheme
 * is checked first; then a fresh easy handle is set up, run and released within the call, while
 * the write callback gathers the body in a FetchState on the caller's stack. Between calls only
 * libcurl's one-time global set-up is remembered here.
 */
#include "platform/maps/MapDataFetch.h"

#include <curl/curl.h>

#include <mutex>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/URLHostAliases.h"
#include <nlohmann/json.hpp>

#include "platform/foundation/Value.h"

namespace platform {

namespace {

struct FetchState {
  std::vector<uint8_t> body;
  int64_t maxBytes = 0;
  bool tooLarge = false;
};

size_t collectBody(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<FetchState*>(user);
  size_t bytes = size * count;
  // Tested before appending, so the body never outgrows the cap: with a cap of 10 and 8 bytes
  // held, a chunk of 2 fits and a chunk of 3 is dropped whole.
  if (int64_t(state->body.size() + bytes) > state->maxBytes) {
    state->tooLarge = true;
    return 0;  // stops the transfer
  }
  state->body.insert(state->body.end(), data, data + bytes);
  return bytes;
}

std::once_flag curlInitOnce;

}  // namespace

std::string mapDataUserAgent() {
  Value version = Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleShortVersionString");
  std::string text = version.is_string() ? version.get<std::string>() : std::string("1.0");
  return "Kestroval/" + text + " (maps; libcurl)";
}

MapDataReply fetchMapData(const MapDataRequest& request) {
  MapDataReply reply;
  bool web = request.url.rfind("http://", 0) == 0 || request.url.rfind("https://", 0) == 0;
  if (!web) {
    reply.error = "not a web address";
    return reply;
  }
  std::call_once(curlInitOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (!curl) {
    reply.error = "no transfer";
    return reply;
  }
  FetchState state;
  state.maxBytes = request.maxBytes;
  std::string agent = mapDataUserAgent();
  long timeoutMs = long(request.timeoutSeconds * 1000);
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  // Hosts sent elsewhere are sent there for map data too, as for every other request.
  curl_slist* connectTo = nullptr;
  for (const auto& alias : urlHostAliasConnectList()) connectTo = curl_slist_append(connectTo, alias.c_str());
  if (connectTo) curl_easy_setopt(curl, CURLOPT_CONNECT_TO, connectTo);
  if (const auto socket = urlHostSocketFor(request.url); !socket.empty())
    curl_easy_setopt(curl, CURLOPT_UNIX_SOCKET_PATH, socket.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for its time-outs, which would be unsafe on worker threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  // Refuses a reply whose announced length is over the cap; collectBody catches those that
  // announce none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
  CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  char* location = nullptr;
  // The string belongs to the handle, so it is copied before the cleanup below.
  if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) reply.location = location;
  curl_easy_cleanup(curl);
  if (connectTo) curl_slist_free_all(connectTo);
  // Comes before the general check, because a transfer stopped by collectBody also ends with a
  // write error and would be reported as that.
  if (state.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    reply.tooLarge = true;
    reply.error = "reply larger than allowed";
    return reply;
  }
  if (code != CURLE_OK) {
    reply.error = curl_easy_strerror(code);
    return reply;
  }
  reply.statusCode = int(status);
  if (status >= 200 && status < 300) reply.body = std::move(state.body);
  return reply;
}

}  // namespace platform
