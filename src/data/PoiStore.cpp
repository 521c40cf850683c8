#include "data/PoiStore.h"

#include <nlohmann/json.hpp>

#include "data/AppDatabaseHold.h"
#include "data/Database.h"
#include "data/KTDatabaseSchemaDataSource.h"
#include "data/KTEasyDatabase.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Image.h"

namespace kestroval {

std::optional<std::vector<platform::Value>> PoiStore::poisInGuideWithProductIdentifier(const std::string& productId) {
  return poisInGuideWithProductIdentifierWithCategoryIDConstrainedToCategory(productId, 0, false);
}

std::optional<std::vector<platform::Value>> PoiStore::poisInCategoryWithIDInGuideWithProductIdentifier(
    int categoryId, const std::string& productId) {
  return poisInGuideWithProductIdentifierWithCategoryIDConstrainedToCategory(productId, categoryId, true);
}

namespace {

std::shared_ptr<platform::Image> guideImage(const std::string& name, const std::string& productId) {
  auto path = SQLManager::guidePathWithProductIdentifierDbFileName(productId, name);
  return path ? platform::Image::imageWithContentsOfFile(*path) : nullptr;
}

}  // namespace

std::shared_ptr<platform::Image> PoiStore::thumbnailImageForPoiWithIDInGuideWithProductIdentifier(
    int poiId, const std::string& productId) {
  auto path = SQLManager::guidePathWithProductIdentifierDbFileName(productId, "guide.db");
  if (!path) return nullptr;
  std::optional<std::string> name;
  if (auto rows = KTEasyDatabase::resultSetForQueryOfDatabaseAtPathWithArgumentsInArray(
          "select thumbnail from kestroval_poi where id=?", *path, {poiId});
      rows && rows->next()) {
    name = rows->stringForColumnIndex(0);
  }
  if (!name || name->empty()) return nullptr;
  return guideImage(*name, productId);
}

std::shared_ptr<platform::Image> PoiStore::thumbnailImageNamedInGuideWithProductIdentifier(const std::string& name,
                                                                                          const std::string& productId) {
  if (auto image = guideImage(name, productId)) return image;
  return platform::Image::imageNamed("photo-placeholder");
}

std::optional<std::string> PoiStore::productDirectoryForGuideWithProductIdentifier(const std::string& productId) {
  if (!platform::isSafeIdentifier(productId)) return std::nullopt;
  return (platform::Sandbox::documents() / productId).string();
}

std::optional<std::vector<platform::Value>> PoiStore::poisInGuideWithProductIdentifierWithCategoryIDConstrainedToCategory(
    const std::string& productId, int categoryId, bool constrained) {
  auto path = SQLManager::guidePathWithProductIdentifierDbFileName(productId, "guide.db");
  if (!path) return std::nullopt;
  Database db(*path);
  if (!db.open(Database::OpenMode::ReadOnly)) return std::nullopt;
  auto appPath = (platform::Sandbox::documents() / "app.db").string();
  // Without app.db to read (none, or another program holds it) the guide's POIs are listed without to-dos.
  const bool withTodos = AppDatabaseHold::mayAttach(appPath);
  if (withTodos && !db.executeUpdate("ATTACH DATABASE ? AS app", {appPath})) return std::nullopt;
  bool thumbnail = KTDatabaseSchemaDataSource::existsColumnInTableOfDatabase("thumbnail", "kestroval_poi", db);

  std::string sql = "SELECT poi.id, poi.name, poi.label, ";
  if (thumbnail) sql += "poi.thumbnail, ";
  // The to-do's attachment is the POI's own application link.
  sql += withTodos ? "EXISTS (SELECT 1 FROM app.kestroval_todo_item ti JOIN app.kestroval_todo_item_content tic ON "
                     "tic.id = ti.id WHERE NOT ti.hidden AND tic.attachment_url = 'kestroval://guide/' || (SELECT id "
                     "FROM kestroval_guide LIMIT 1) || '/poi/?id=' || poi.id)"
                   : "0";
  sql += " AS has_todo, poi.addToDo FROM kestroval_poi poi";
  SQLArguments arguments;
  if (constrained) {
    sql += " JOIN kestroval_poi_category c ON c.poi_id = poi.id WHERE c.poicategory_id = ?";
    arguments.emplace_back(categoryId);
  }
  sql += " ORDER BY poi.rank, poi.name";
  auto rows = db.executeQuery(sql, arguments);
  if (!rows) return std::nullopt;
  std::vector<platform::Value> list;
  while (rows->next()) {
    platform::Value row = {{kPoiStoreID, rows->intForColumn("id")},
                           {kPoiStoreName, rows->stringForColumn("name").value_or("")},
                           {kPoiStoreLabel, rows->stringForColumn("label").value_or("")},
                           {kPoiStoreHasTodos, rows->intForColumn("has_todo") ? 1 : 0},
                           {kPoiStoreAllowsTodos, platform::parseBoolText(rows->stringForColumn("addToDo").value_or("")) ? 1 : 0}};
    if (thumbnail) row[kPoiStoreThumbnail] = rows->stringForColumn("thumbnail").value_or("");
    list.push_back(std::move(row));
  }
  if (!rows->succeeded()) return std::nullopt;
  return list;
}

}  // namespace kestroval
