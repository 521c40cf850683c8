#pragma once
// A to-do item's text, completion and the guide object it refers to, keyed by the item's id.
#include <memory>
#include <optional>
#include <string>

#include "data/KTSyncObject.h"

namespace kestroval {

class ResultSet;

class KTTodoContent : public KTSyncObject {
 public:
  static constexpr const char* kIdentifier = "kestroval_todo_item_content";
  static std::shared_ptr<KTTodoContent> initWithInfo(const platform::Value& info);

  std::string todoID;
  std::optional<std::string> title;
  bool completed = false;
  std::optional<std::string> attachmentName;
  // The application link of the referred object ("kestroval://guide/<id>/poi/?id=<id>").
  std::optional<std::string> attachmentURL;

  bool isCompleted() const { return completed; }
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
