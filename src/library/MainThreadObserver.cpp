/*
 * Registers an observer whose block checks the posting thread and passes the caller's work
 * straight on or to the main queue.
 */
#include "library/MainThreadObserver.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace kestroval {

std::shared_ptr<void> observeOnMainThread(const std::string& name,
                                          std::function<void(const platform::Notification&)> work) {
  return platform::NotificationCenter::defaultCenter().addObserver(name, nullptr, [work](const platform::Notification& note) {
    if (platform::RunLoop::isMainThread()) {
      work(note);
    } else {
      // Both are copied, since the reference ends with the post.
      platform::dispatchMain([work, note] { work(note); });
    }
  });
}

}  // namespace kestroval
