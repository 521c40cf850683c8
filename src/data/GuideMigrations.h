#pragma once
// The schema history of guide databases, run at every opening and refresh of a guide.
#include "data/SchemaMigrationManager.h"

namespace kestroval {

// Map tiling attributes, POI link images and the event attendance cache columns. A guide built by a
// newer service already has the columns, so each statement runs on its own and may fail harmlessly.
class TilingMapsThumbnailsAttendanceCountTableMigration : public SchemaMigration {
 public:
  static std::unique_ptr<SchemaMigration> migration() {
    return std::make_unique<TilingMapsThumbnailsAttendanceCountTableMigration>();
  }
  void up() override;
  std::string name() const override { return "TilingMapsThumbnailsAttendanceCountTableMigration"; }
};

// The guide list in its fixed order; its length is the current guide schema version.
SchemaMigrations guideMigrations();

}  // namespace kestroval
