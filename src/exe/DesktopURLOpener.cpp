#include "exe/DesktopURLOpener.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>

#include "app/routing/KTURLManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLHostAliases.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"

namespace kestroval {

namespace {

constexpr const char* kNotOpenedTitle = "Address not opened";

// Where an address leads, as a person reads it: host and path (an e-mail address for mail), without the
// query, which may carry a session.
std::string placeOfAddress(const std::string& url) {
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return url.substr(0, url.find('?'));
  std::string place = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  if (g_uri_get_port(uri) > 0) place += ":" + std::to_string(g_uri_get_port(uri));
  place += g_uri_get_path(uri) ? g_uri_get_path(uri) : "";
  g_uri_unref(uri);
  return place;
}

// The person tapped something that leads out of the application: when nothing opened, they are told so
// instead of the tap seeming to do nothing.
void tellTheAddressWasNotOpened(const std::string& why, const std::string& url) {
  platform::AlertView::create(kNotOpenedTitle, why + "\n" + placeOfAddress(url), {}, "OK")->show();
}

}  // namespace

std::string DesktopURLOpener::withoutAttachments(const std::string& url) {
  const char* scheme = g_uri_peek_scheme(url.c_str());
  if (!scheme || std::string_view(scheme) != "mailto") return url;
  // A mail program reads keys of its own from a mail link (a file to attach, a draft to insert, and
  // others we cannot list), and some read the fragment as more of the query: the address handed on is
  // rebuilt from the keys every mail link may carry, each value escaped again, and nothing else.
  static constexpr std::string_view kMailKeys[] = {"to", "cc", "bcc", "subject", "body"};
  const std::string withoutFragment = url.substr(0, url.find('#'));
  const size_t query = withoutFragment.find('?');
  const std::string pairs = query == std::string::npos ? std::string() : withoutFragment.substr(query + 1);
  std::string kept;
  for (size_t start = 0; start < pairs.size();) {
    size_t end = pairs.find('&', start);
    if (end == std::string::npos) end = pairs.size();
    const std::string pair = pairs.substr(start, end - start);
    start = end + 1;
    const size_t equals = pair.find('=');
    // The key and value as a mail program reads them: unescaped, the key in any case, without spaces
    // around it. A pair that does not unescape (a NUL, a broken escape) is dropped.
    char* key = g_uri_unescape_string(pair.substr(0, equals).c_str(), nullptr);
    char* value = g_uri_unescape_string(equals == std::string::npos ? "" : pair.substr(equals + 1).c_str(), nullptr);
    std::string name = key ? key : "";
    name.erase(0, name.find_first_not_of(" \t"));
    name.erase(name.find_last_not_of(" \t") + 1);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (key && value && std::find(std::begin(kMailKeys), std::end(kMailKeys), name) != std::end(kMailKeys)) {
      char* escaped = g_uri_escape_string(value, "@!$'()*+,;:", TRUE);
      kept += (kept.empty() ? "" : "&") + name + "=" + escaped;
      g_free(escaped);
    }
    g_free(key);
    g_free(value);
  }
  return withoutFragment.substr(0, query) + (kept.empty() ? "" : "?" + kept);
}

bool DesktopURLOpener::isPrivateWebAddress(const std::string& url) {
  const char* scheme = g_uri_peek_scheme(url.c_str());
  if (!scheme) return false;
  const std::string_view web(scheme);
  return (web == "http" || web == "https") && !platform::urlHostSocketFor(url).empty();
}

bool DesktopURLOpener::hasDefaultHandlerForScheme(const std::string& scheme) {
  GAppInfo* handler = g_app_info_get_default_for_uri_scheme(scheme.c_str());
  if (!handler) return false;
  g_object_unref(handler);
  return true;
}

void DesktopURLOpener::install(bool launch) {
  auto& application = platform::Application::sharedApplication();
  application.unregisterOpenableScheme("tel");
  application.unregisterOpenableScheme("sms");
  // A place goes to the desktop's maps application as a geo address only when one takes it; else the
  // maps screens show places on the web.
  if (launch && hasDefaultHandlerForScheme("geo")) {
    application.registerOpenableScheme("geo");
  } else {
    application.unregisterOpenableScheme("geo");
  }
  application.setURLOpener([launch](const std::string& url) {
    if (isPrivateWebAddress(url)) {
      KTURLManager::sharedManager().launchUrlString(url);
      return true;
    }
    if (launch) {
      const bool launched = launchDefaultHandler(url);
      if (!launched) tellTheAddressWasNotOpened("No program of this computer opens this address:", url);
      return launched;
    }
    // The address itself stays out of the log: some carry a session.
    KT_LOG("an address of scheme \"" + std::string(g_uri_peek_scheme(url.c_str()) ? g_uri_peek_scheme(url.c_str()) : "") +
           "\" is left unopened in a run without a desktop");
    tellTheAddressWasNotOpened("This run starts no other programs. The address leads to:", url);
    return true;
  });
}

bool DesktopURLOpener::launchDefaultHandler(const std::string& url) {
  GError* error = nullptr;
  const bool launched = g_app_info_launch_default_for_uri(withoutAttachments(url).c_str(), nullptr, &error);
  if (!launched) {
    KT_LOG(std::string("no program of the desktop opened the address: ") + (error && error->message ? error->message : "unknown"));
  }
  if (error) g_error_free(error);
  return launched;
}

}  // namespace kestroval
