#pragma once
// The position of a to-do item in its list (ascending, not necessarily contiguous), keyed by the item's id.
#include <cstdint>
#include <memory>
#include <string>

#include "data/KTSyncObject.h"

namespace kestroval {

class ResultSet;

class KTTodoRank : public KTSyncObject {
 public:
  static constexpr const char* kIdentifier = "kestroval_todo_item_rank";
  static std::shared_ptr<KTTodoRank> initWithInfo(const platform::Value& info);

  std::string todoID;
  int32_t rank = 0;

  std::string identifier() const override { return kIdentifier; }
  SQLArgument keyFieldValue() const override { return todoID; }
  bool save() override;
  bool saveOnDatabase(Database& db) override;
  platform::Value objectToDictionary() const override;
  std::string description() const;

 protected:
  using KTSyncObject::KTSyncObject;
};

}  // namespace kestroval
