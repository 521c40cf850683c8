#pragma once
// The two remote sync nodes: the to-do lists and the my-schedule items of the sync API.
#include "service/KTRemoteStore.h"

namespace kestroval {

class KTTodoListRemoteStore : public KTRemoteStore {
 public:
  static constexpr const char* kPath = "ua/v2/todolists/";
  KTTodoListRemoteStore() : KTRemoteStore(kPath) {}
  explicit KTTodoListRemoteStore(KTSyncHTTPClient& client) : KTRemoteStore(kPath, client) {}
};

class KTMyScheduleItemRemoteStore : public KTRemoteStore {
 public:
  static constexpr const char* kPath = "ua/v2/tolvanescheduleitems/";
  KTMyScheduleItemRemoteStore() : KTRemoteStore(kPath) {}
  explicit KTMyScheduleItemRemoteStore(KTSyncHTTPClient& client) : KTRemoteStore(kPath, client) {}
};

}  // namespace kestroval
