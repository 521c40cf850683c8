#include "exe/DesktopURLOpener.h"

#include <gio/gio.h>

#include "platform/foundation/Log.h"
#include "platform/kit/Application.h"

namespace kestroval {

void DesktopURLOpener::install(bool launch) {
  auto& application = platform::Application::sharedApplication();
  application.unregisterOpenableScheme("tel");
  application.unregisterOpenableScheme("sms");
  application.setURLOpener([launch](const std::string& url) {
    if (launch) return launchDefaultHandler(url);
    // The address itself stays out of the log: some carry a session.
    KT_LOG("an address of scheme \"" + std::string(g_uri_peek_scheme(url.c_str()) ? g_uri_peek_scheme(url.c_str()) : "") +
           "\" is left unopened in a run without a desktop");
    return true;
  });
}

bool DesktopURLOpener::launchDefaultHandler(const std::string& url) {
  GError* error = nullptr;
  const bool launched = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
  if (!launched) {
    KT_LOG(std::string("no program of the desktop opened the address: ") + (error && error->message ? error->message : "unknown"));
  }
  if (error) g_error_free(error);
  return launched;
}

}  // namespace kestroval
