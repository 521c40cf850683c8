#pragma once
// Screens observe notifications that may be posted on any thread (downloads, the account store's worker)
// but touch their views on the main thread only: the work runs at once when posted there, else is queued
// there with a copy of the notification.
#include <functional>
#include <memory>
#include <string>

namespace platform {
struct Notification;
}

namespace kestroval {

// Dropping the result stops the observation.
std::shared_ptr<void> observeOnMainThread(const std::string& name,
                                          std::function<void(const platform::Notification&)> work);

}  // namespace kestroval
