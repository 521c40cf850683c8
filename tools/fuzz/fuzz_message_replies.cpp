// A reply of a guide's message inbox, stored as the poller stores it: the elements that are messages with
// a service id go into the application database of a scratch home in one transaction.
#include <string>

#include "FuzzFolder.h"
#include "data/AppDatabase.h"
#include "feeds/messages/MessagesUpdateManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool prepared = [] {
    (void)fuzz::home();
    return kestroval::AppDatabase::prepare(kestroval::LegacyData{});
  }();
  if (!prepared) return 0;
  (void)kestroval::MessagesUpdateManager::storeMessagesReply(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
