#pragma once
// One row of "kestroval_menuitem": an entry of the guide's home menu. Its link names the module (the fifth
// "/"-separated part) and carries the module's parameters in its query.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace kestroval {

class ResultSet;

struct MenuItem {
  int id = 0;
  std::optional<std::string> name;
  std::optional<std::string> image;
  std::optional<std::string> guide_id;
  std::optional<std::string> parent_id;
  std::optional<std::string> purpose;
  std::optional<std::string> url;
  std::optional<std::string> rank;
  std::optional<std::string> last_updated;

  MenuItem() = default;
  explicit MenuItem(const platform::Value& info);
  static platform::Value dictionaryFromResultSet(const ResultSet& rows);
  static MenuItem modelFromResultSet(const ResultSet& rows);

  std::optional<std::string> caption() const { return name; }
  // The link split at every "/", made on first use and kept.
  const std::vector<std::string>& getMenuComponents() const;
  // The module word, such as "schedule", "pois" or "folder"; none for a link of fewer than five parts.
  std::optional<std::string> menuType() const;
  bool isFolder() const { return menuType() == "folder"; }
  // The link's query parameters, not percent-decoded, made on first use and kept.
  const std::map<std::string, std::string>& params() const;
  std::optional<std::string> getValueForParam(const std::string& name) const;
  std::optional<std::string> category() const { return getValueForParam("category"); }
  std::optional<std::string> track() const { return getValueForParam("track"); }

  // Makes the kept link parts now, so that a record shared between threads is only read afterwards.
  void prepareLink() const;

 private:
  struct LinkParts {
    std::vector<std::string> components;
    std::map<std::string, std::string> params;
  };
  const LinkParts& linkParts() const;

  // Both parts are made together, in one pass over the link, and shared by the record's copies.
  mutable std::shared_ptr<const LinkParts> link_;
};

}  // namespace kestroval
