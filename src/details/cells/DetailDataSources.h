#pragma once
// What the rating row and the location row ask of the record they show (an event, a POI or the guide),
// and what the detail page hears from the row. `RecordDataSource` answers both for any record type that
// has the same operations, so the page keeps one adapter and the rows hold it weakly.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/Location.h"

namespace kestroval {

class KTServiceRequest;
struct KTQueuedRequestDelegate;
class DetailsRatingCell;

class RatingButtonDelegate {
 public:
  virtual ~RatingButtonDelegate() = default;
  virtual std::shared_ptr<KTServiceRequest> getRatings(std::weak_ptr<KTQueuedRequestDelegate> delegate) = 0;
  virtual bool isRatingEnabled() const = 0;
};

class LocationButtonDelegate {
 public:
  virtual ~LocationButtonDelegate() = default;
  virtual bool hasMap() const = 0;
  virtual std::string getLocationTitleString() const = 0;
  virtual std::vector<Location> getLocations() const = 0;
};

class DetailButtonProtocol {
 public:
  virtual ~DetailButtonProtocol() = default;
  virtual void detailButtonPressed(DetailsRatingCell& cell) = 0;
};

// The guide may have no locations at all; events and POIs have a list, empty or not.
inline std::vector<Location> asLocationList(const std::vector<Location>& locations) { return locations; }
inline std::vector<Location> asLocationList(const std::optional<std::vector<Location>>& locations) {
  return locations.value_or(std::vector<Location>{});
}

template <class Record>
class RecordDataSource : public RatingButtonDelegate, public LocationButtonDelegate {
 public:
  explicit RecordDataSource(std::shared_ptr<Record> record) : record_(std::move(record)) {}
  std::shared_ptr<KTServiceRequest> getRatings(std::weak_ptr<KTQueuedRequestDelegate> delegate) override {
    return record_->getRatings(std::move(delegate));
  }
  bool isRatingEnabled() const override { return record_->isRatingEnabled(); }
  bool hasMap() const override { return record_->hasMap(); }
  std::string getLocationTitleString() const override { return record_->getLocationTitleString(); }
  std::vector<Location> getLocations() const override { return asLocationList(record_->getLocations()); }
  const std::shared_ptr<Record>& record() const { return record_; }

 private:
  std::shared_ptr<Record> record_;
};

}  // namespace kestroval
