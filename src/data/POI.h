#pragma once
// One row of "kestroval_poi": a point of interest such as an exhibitor. Every column but the id is kept
// as the text stored.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Location.h"
#include "platform/foundation/Value.h"

namespace kestroval {

class KTTodo;
class KTServiceRequest;
class ResultSet;
struct KTQueuedRequestDelegate;

struct POI {
  static constexpr const char* className = "POI";

  int id = 0;
  std::optional<std::string> name;
  std::optional<std::string> poiDescription;
  std::optional<std::string> guide_id;
  std::optional<std::string> import_id;
  std::optional<std::string> image;
  std::optional<std::string> label;
  std::optional<std::string> deleted;
  std::optional<std::string> last_updated;
  std::optional<std::string> rank;
  std::optional<std::string> categories;
  std::optional<std::string> links;
  std::optional<std::string> allowRating;
  std::optional<std::string> addToDo;
  std::optional<std::string> link_image;
  std::optional<std::string> subimage;

  POI() = default;
  explicit POI(const platform::Value& info);
  static platform::Value dictionaryFromResultSet(const ResultSet& rows);
  static POI modelFromResultSet(const ResultSet& rows);
  static const char* tableName() { return "kestroval_poi"; }

  std::string title() const { return name.value_or(""); }
  std::string description() const { return poiDescription.value_or(""); }
  std::optional<std::string> location() const { return label; }
  bool enabledTodo() const;
  bool enabledRating() const;
  bool isRatingEnabled() const { return enabledRating(); }
  // "kestroval://guide/<current guide id>/poi/?id=<id>"
  std::string KTURL() const;

  // Asked from the database on first use; asked again while none was found.
  const std::vector<Location>& locations() const;
  const std::vector<Location>& getLocations() const { return locations(); }
  std::optional<Location> getLocation() const;
  void setLocation(std::optional<Location> location) { firstLocation_ = std::move(location); }
  std::optional<std::string> mapRef() const;
  std::string getLocationTitleString() const { return locationTitleString(locations()); }
  // Looks only at locations already loaded: false before locations() was first asked.
  bool hasMap() const;

  // Queues the request for the POI's ratings; none while no ratings service is installed.
  std::shared_ptr<KTServiceRequest> getRatings(std::weak_ptr<KTQueuedRequestDelegate> delegate) const;

  // The to-do items attached to this POI, read anew on every call.
  std::vector<std::shared_ptr<KTTodo>> KTTodos() const;
  bool hasKTTodos() const { return !KTTodos().empty(); }

  std::string taskObjectDisplayText() const { return title(); }
  std::string taskObjectName() const { return title(); }
  std::string taskObjectURL() const { return KTURL(); }

 private:
  mutable std::vector<Location> locations_;
  mutable std::optional<Location> firstLocation_;
};

}  // namespace kestroval
