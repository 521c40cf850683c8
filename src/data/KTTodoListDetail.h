#pragma once
// The title of a to-do list, kept in its own row keyed by the list's id.
#include <memory>
#include <string>

#include "data/KTSyncObject.h"

namespace kestroval {

class ResultSet;

class KTTodoListDetail : public KTSyncObject {
 public:
  static constexpr const char* kIdentifier = "kestroval_todo_list_detail";
  // Reads "id", "title", "edited" and "received".
  static std::shared_ptr<KTTodoListDetail> initWithInfo(const platform::Value& info);
  // The "tild_" columns of a list query; an empty dictionary when the row has no title row.
  static platform::Value dictionaryFromResultSet(const ResultSet& rows);

  std::string todoListID;
  std::string title;

  std::string identifier() const override { return kIdentifier; }
  SQLArgument keyFieldValue() const override { return todoListID; }
  bool save() override;
  bool saveOnDatabase(Database& db) override;
  platform::Value objectToDictionary() const override;

 protected:
  using KTSyncObject::KTSyncObject;
};

}  // namespace kestroval
