/*
 * Serves a guide catalog from two parts of the service's state: "catalogGuides", an object of
 * entries by product identifier, and "catalogCategories", a list of rows with the identifiers each
 * holds. The add functions write these and the routes look them up at each request, so guides may
 * be added after the routes are installed. An entry keeps its catalog row and the paths of its
 * files, whose bytes are read when asked for. A "code" in an entry marks the guide as private, and
 * the listings and the search skip it.
 */
#include "fake-service/FakeGuideRoutes.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <sstream>

#include "fake-service/FakeServedFile.h"
#include "fake-service/FakeUserRoutes.h"
#include "platform/foundation/SafePath.h"

namespace fakeservice {

using platform::Value;

namespace {

FakeReply notFound() { return FakeReply::json({{"error", {{"message", "Not found"}}}}, 404); }

std::string lower(std::string text) {
  // The parameter is unsigned char because std::tolower is undefined for negative values, which
  // the bytes of non-ASCII text can be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The entry of a guide named by its product identifier or by its id.
Value findGuide(const FakeService& service, const std::string& key) {
  // The product identifier is tried first, as the entry's key, then each row's "_id" and "id". Ids
  // are compared as decimal text: 42 answers to "42" but not to "042". A null value means that no
  // guide was found.
  Value guides = service.state("catalogGuides");
  if (!guides.is_object()) return nullptr;
  if (guides.contains(key)) return guides[key];
  for (const auto& [_, guide] : guides.items()) {
    const Value& row = guide["row"];
    for (const char* idKey : {"_id", "id"}) {
      if (row.contains(idKey) && std::to_string(platform::integerValue(row[idKey])) == key) return guide;
    }
  }
  return nullptr;
}

// A guide row passes a category's filter when it names the filter among its "filterTags", or when the
// filter is empty or "All".
bool matchesFilter(const Value& row, const std::string& filter) {
  if (filter.empty() || filter == "All") return true;
  const Value tags = row.value("filterTags", Value::array());
  // The match is exact, case included. Tags that are not strings are passed over.
  return std::any_of(tags.begin(), tags.end(), [&](const Value& tag) { return tag.is_string() && tag == filter; });
}

// Whether the guide with this product identifier is listed by the category with this id.
bool categoryHolds(const FakeService& service, const std::string& categoryId, const std::string& pid) {
  Value categories = service.state("catalogCategories");
  // State that is not a list yet counts as an empty one. The search goes on after a category that
  // lacks the guide, so categories sharing an id are taken together.
  for (const auto& category : categories.is_array() ? categories : Value::array()) {
    if (std::to_string(platform::integerForKey(category["row"], "id")) != categoryId) continue;
    for (const auto& held : category["guides"]) {
      if (held == pid) return true;
    }
  }
  return false;
}

// A catalog row as the application receives it: an icon named relative to the guide's media folder
// becomes its address on this service, as the real service sends full addresses.
Value servedGuideRow(const FakeService& service, const std::string& pid, Value row) {
  // For the guide "p1", the icon "icon.png" becomes the base address followed by
  // "media/service/p1/icon.png". No slash is added between them, so the base address has to end in
  // one. The row is a copy, and the stored one keeps its relative name.
  const std::string icon = platform::stringForKey(row, "icon");
  if (!icon.empty() && icon.find("://") == std::string::npos) {
    row["icon"] = service.baseURL() + "media/service/" + pid + "/" + icon;
  }
  return row;
}

// A category row as the application receives it: a picture named by its guide's media folder and file
// becomes its address on this service.
Value servedCategoryRow(const FakeService& service, Value row) {
  const std::string image = platform::stringForKey(row, "image");
  // Unlike a guide's icon, the picture's name already begins with the product identifier, as in
  // "p1/cover.png", so none is added.
  if (!image.empty() && image.find("://") == std::string::npos) row["image"] = service.baseURL() + "media/service/" + image;
  return row;
}

// The common path of the root listing, the category listing and the search: keep decides about
// each public guide by its identifier and its stored row, before the icon's address is filled in.
// With no guides the result is an empty list, not null.
Value guideRows(const FakeService& service, const std::function<bool(const std::string& pid, const Value& row)>& keep) {
  Value rows = Value::array();
  Value guides = service.state("catalogGuides");
  if (!guides.is_object()) return rows;
  for (const auto& [pid, guide] : guides.items()) {
    if (guide.contains("code")) continue;  // a private guide is reached only by its redeem code
    if (keep(pid, guide["row"])) rows.push_back(servedGuideRow(service, pid, guide["row"]));
  }
  return rows;
}

}  // namespace

void addCatalogGuide(FakeService& service, Value row, const std::string& bundlePath, const std::string& mediaFolder) {
  row["type"] = "guide";
  std::string pid = row.value("productIdentifier", "");
  service.updateState([&](Value& state) {
    // The whole entry is replaced when the identifier is already there, and version fields set on
    // it go too. A row without an identifier lands under the empty key.
    state["catalogGuides"][pid] = {{"row", row}, {"bundle", bundlePath}, {"media", mediaFolder}};
  });
}

void addPrivateCatalogGuide(FakeService& service, Value row, const std::string& bundlePath, const std::string& code,
                            const std::string& summaryXml) {
  row["type"] = "guide";
  std::string pid = row.value("productIdentifier", "");
  service.updateState([&](Value& state) {
    // The empty media folder makes the manifest and media routes answer not found for a private
    // guide, while its bundle is still served.
    state["catalogGuides"][pid] = {{"row", row}, {"bundle", bundlePath}, {"media", ""}, {"code", code},
                                   {"summary", summaryXml}};
  });
}

void addCatalogCategory(FakeService& service, Value row, const std::vector<std::string>& productIds) {
  row["type"] = "category";
  service.updateState([&](Value& state) {
    if (!state["catalogCategories"].is_array()) state["catalogCategories"] = Value::array();
    // Categories are appended, not replaced by id. If an id is added twice, the root listing shows
    // both rows and the category's own listing answers from the first.
    state["catalogCategories"].push_back({{"row", row}, {"guides", productIds}});
  });
}

bool addCatalogFromFolder(FakeService& service, const std::string& folder) {
  auto text = readServedFile(std::filesystem::path(folder) / "catalog.json");
  // With these arguments parse does not throw on malformed text but returns a discarded value,
  // which addCatalog turns down as no object.
  return text && addCatalog(service, Value::parse(*text, nullptr, false), folder);
}

bool addCatalog(FakeService& service, Value catalog, const std::string& folder) {
  // The object test comes first because indexing an array or a number by a key throws. A missing
  // "guides" is inserted as null and then fails the array test.
  if (!catalog.is_object() || !catalog["guides"].is_array()) return false;
  std::filesystem::path base(folder);
  for (auto& guide : catalog["guides"]) {
    for (const auto& limited : guide.value("limitedEvents", Value::array())) {
      // Records without an integer id are skipped, and the rest of the catalog is still added.
      if (!limited.is_object() || !limited.contains("id") || !limited["id"].is_number_integer()) continue;
      // Fields left out get defaults: {"id": 7, "registered_users": 3} is passed on as 7, 3, -1,
      // false, false. The last argument ties the event to its guide by the row's "_id", or 0 when
      // it has none.
      setLimitedEvent(service, limited["id"].get<int64_t>(), limited.value("registered_users", 0),
                      limited.value("max_capacity", -1), limited.value("waitlist", false),
                      limited.value("require_login", false), guide["row"].value("_id", int64_t{0}));
    }
    std::string media = platform::stringForKey(guide, "media");
    if (guide.contains("code")) {
      addPrivateCatalogGuide(service, guide["row"], (base / platform::stringForKey(guide, "bundle")).string(),
                             platform::stringForKey(guide, "code"), platform::stringForKey(guide, "summary"));
      continue;
    }
    // An empty media name has to stay empty: joined to the base it would name the catalog's folder
    // itself, and the media route would serve files from there.
    addCatalogGuide(service, guide["row"], (base / platform::stringForKey(guide, "bundle")).string(),
                    media.empty() ? "" : (base / media).string());
  }
  for (const auto& category : catalog.value("categories", Value::array())) {
    // "row" and "guides" are both required in a category, and get throws unless "guides" is a list
    // of strings. The identifiers are matched to guides only when a listing is asked for, so one
    // without a guide simply adds no row.
    addCatalogCategory(service, category["row"], category["guides"].get<std::vector<std::string>>());
  }
  return true;
}

void setGuideVersionReply(FakeService& service, const std::string& productId, Value fields) {
  // Call this after the guide was added: adding it later replaces the entry and drops these
  // fields, and the listings count on every entry having a "row".
  service.updateState([&](Value& state) { state["catalogGuides"][productId]["version"] = std::move(fields); });
}

void installGuideRoutes(FakeService& service) {
  // The root listing: the categories, then the guides that no category holds.
  service.addRoute("GET", "/service/v2/categories/", [](const FakeRequest&, FakeService& s) {
    Value data = Value::array();
    std::vector<std::string> inCategories;
    Value categories = s.state("catalogCategories");
    for (const auto& category : categories.is_array() ? categories : Value::array()) {
      data.push_back(servedCategoryRow(s, category["row"]));
      for (const auto& pid : category["guides"]) inCategories.push_back(pid.get<std::string>());
    }
    // With guides A, B and C and one category holding B, the data is the category's row, then A
    // and C.
    for (auto& row : guideRows(s, [&](const std::string& pid, const Value&) {
           return std::find(inCategories.begin(), inCategories.end(), pid) == inCategories.end();
         })) {
      data.push_back(row);
    }
    return FakeReply::json({{"data", data}});
  });

  service.addRoute("GET", "/service/v2/categories/([^/]+)/", [](const FakeRequest& request, FakeService& s) {
    Value categories = s.state("catalogCategories");
    for (const auto& category : categories.is_array() ? categories : Value::array()) {
      // The id is compared both as text and as a number written in decimal, so a row with the
      // number 12 is found by "12".
      if (platform::stringForKey(category["row"], "id") != request.captures.at(0) &&
          std::to_string(platform::integerForKey(category["row"], "id")) != request.captures.at(0)) {
        continue;
      }
      std::vector<std::string> pids = category["guides"].get<std::vector<std::string>>();
      std::string filter = request.param("filter");
      // The rows come in the order of the stored guides, not in that of the category's own list.
      // Private guides drop out even when the category names them.
      Value reply = {{"data", guideRows(s, [&](const std::string& pid, const Value& row) {
                        return std::find(pids.begin(), pids.end(), pid) != pids.end() && matchesFilter(row, filter);
                      })}};
      std::string filters = platform::stringForKey(category["row"], "filters");
      if (!filters.empty()) {
        Value list = Value::array();
        std::stringstream parts(filters);
        // "Walk,Bike" gives "Walk" and "Bike". Spaces are kept, so "Walk, Bike" gives " Bike",
        // which as a filter matches only a tag with the same space.
        for (std::string part; std::getline(parts, part, ',');) list.push_back(part);
        reply["filters"] = list;
      }
      return FakeReply::json(reply);
    }
    return notFound();
  });

  service.addRoute("GET", "/service/v2/search/", [](const FakeRequest& request, FakeService& s) {
    std::string query = lower(request.param("q"));
    std::string categoryId = request.param("catid");
    return FakeReply::json({{"data", guideRows(s, [&](const std::string& pid, const Value& row) {
                               // A category id that matches no category leaves nothing to find.
                               if (!categoryId.empty() && !categoryHolds(s, categoryId, pid)) return false;
                               // An empty query finds nothing rather than everything. Both sides
                               // are lowered, so "old" finds "The Old Town".
                               return !query.empty() && lower(platform::stringForKey(row, "name")).find(query) != std::string::npos;
                             })}});
  });

  // A redeem code unlocks a private guide: its summary XML, or {"error": text}.
  service.addRoute("GET", "/service/v2/redeem/", [](const FakeRequest& request, FakeService& s) {
    Value guides = s.state("catalogGuides");
    if (!guides.is_object()) guides = Value::object();
    std::string code = request.param("code");
    for (const auto& [_, guide] : guides.items()) {
      // The test for an empty code keeps a request without one from unlocking a guide stored with
      // an empty code.
      if (guide.contains("code") && !code.empty() && guide["code"] == code) {
        FakeReply reply = FakeReply::text(platform::stringForKey(guide, "summary"));
        reply.contentType = "application/xml";
        return reply;
      }
    }
    return FakeReply::json({{"error", "The code \"" + code + "\" is not valid."}});
  });

  service.addRoute("GET", "/service/v2/guides/([^/]+)/", [](const FakeRequest& request, FakeService& s) {
    Value guide = findGuide(s, request.captures.at(0));
    if (guide.is_null()) return notFound();
    if (guide.contains("code")) return FakeReply::json({{"private", true}});
    // The identifier is taken from the row because the request may have named the guide by its id,
    // and the icon's address needs the identifier.
    return FakeReply::json(servedGuideRow(s, platform::stringForKey(guide["row"], "productIdentifier"), guide["row"]));
  });

  service.addRoute("GET", "/service/v2/guides/([^/]+)/bundle/", [](const FakeRequest& request, FakeService& s) {
    Value guides = s.state("catalogGuides");
    const std::string& pid = request.captures.at(0);
    // Only the product identifier finds the bundle: unlike the catalog entry's route, this one
    // does not look guides up by id.
    if (!guides.is_object() || !guides.contains(pid)) return notFound();
    auto bytes = readServedFile(platform::stringForKey(guides[pid], "bundle"));
    if (!bytes) return notFound();
    FakeReply reply = FakeReply::text(std::move(*bytes));
    reply.contentType = "application/zip";
    return reply;
  });

  // The served version is the one in the media folder: its manifest, and the versions that it names.
  service.addRoute("GET", "/service/v2/guides/([^/]+)/bundle/manifest.json", [](const FakeRequest& request, FakeService& s) {
    Value guides = s.state("catalogGuides");
    const std::string& pid = request.captures.at(0);
    std::string folder = guides.is_object() && guides.contains(pid) ? platform::stringForKey(guides[pid], "media") : "";
    // Without the test for an empty folder the path would be a bare "manifest.json", looked up in
    // the process's working directory.
    auto bytes = folder.empty() ? std::nullopt : readServedFile(std::filesystem::path(folder) / "manifest.json");
    return bytes ? FakeReply::text(std::move(*bytes)) : notFound();
  });

  service.addRoute("GET", "/service/v2/guides/([^/]+)/version/", [](const FakeRequest& request, FakeService& s) {
    Value guides = s.state("catalogGuides");
    const std::string& pid = request.captures.at(0);
    if (!guides.is_object() || !guides.contains(pid)) return notFound();
    std::string folder = platform::stringForKey(guides[pid], "media");
    auto text = folder.empty() ? std::nullopt : readServedFile(std::filesystem::path(folder) / "manifest.json");
    // A missing or malformed manifest is no failure here: the value is then no object, the loop
    // below copies nothing, and the reply keeps its defaults.
    Value manifest = text ? Value::parse(*text, nullptr, false) : Value();
    Value reply = {{"message", ""}, {"mandatory", false}};
    for (const char* key : {"bundleVersion", "guideVersion", "minAppVersion-iOS"}) {
      if (manifest.is_object() && manifest.contains(key)) reply[key] = manifest[key];
    }
    // Merged last so that the set fields win: "guideVersion" 3 in the manifest and 4 set for the
    // guide answers 4. Update throws on a value that is not an object, hence the test.
    if (guides[pid].contains("version") && guides[pid]["version"].is_object()) reply.update(guides[pid]["version"]);
    return FakeReply::json(reply);
  });

  // The second group takes slashes too, so files in subfolders of the media folder can be named.
  service.addRoute("GET", "/media/service/([^/]+)/(.+)", [](const FakeRequest& request, FakeService& s) {
    Value guides = s.state("catalogGuides");
    const std::string& pid = request.captures.at(0);
    if (!guides.is_object() || !guides.contains(pid)) return notFound();
    std::string folder = platform::stringForKey(guides[pid], "media");
    // joinUnder may give no path for the requested name, which is answered like a file that is not
    // there.
    auto path = folder.empty() ? std::nullopt : platform::joinUnder(folder, request.captures.at(1));
    auto bytes = path ? readServedFile(*path) : std::nullopt;
    if (!bytes) return notFound();
    FakeReply reply = FakeReply::text(std::move(*bytes));
    reply.contentType = "application/octet-stream";
    return reply;
  });
}

}  // namespace fakeservice
