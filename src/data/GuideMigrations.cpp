#include "data/GuideMigrations.h"

#include "data/EventConstants.h"

namespace kestroval {

void TilingMapsThumbnailsAttendanceCountTableMigration::up() {
  db->executeUpdate("ALTER TABLE kestroval_map ADD COLUMN levels_of_details INTEGER");
  db->executeUpdate("ALTER TABLE kestroval_map ADD COLUMN tile_size INTEGER");
  db->executeUpdate("ALTER TABLE kestroval_map ADD COLUMN width INTEGER");
  db->executeUpdate("ALTER TABLE kestroval_map ADD COLUMN height INTEGER");
  db->executeUpdate("ALTER TABLE kestroval_poi ADD COLUMN link_image VARCHAR(200)");
  db->executeUpdate("ALTER TABLE kestroval_poi ADD COLUMN subimage VARCHAR(200)");
  db->executeUpdate("ALTER TABLE kestroval_event ADD COLUMN max_capacity INTEGER");
  db->executeUpdate("UPDATE kestroval_event SET max_capacity = ?", {kKTEventMaxCapacityNotSet});
  db->executeUpdate("ALTER TABLE kestroval_event ADD COLUMN registered_attendees INTEGER");
  db->executeUpdate("UPDATE kestroval_event SET registered_attendees = ?", {kKTEventRegisteredAttendeesEmptyCache});
  db->executeUpdate("ALTER TABLE kestroval_event ADD COLUMN waitlist BOOL");
  db->executeUpdate("ALTER TABLE kestroval_event ADD COLUMN require_login BOOL");
}

SchemaMigrations guideMigrations() {
  SchemaMigrations list;
  list.push_back(EmptyMigration::migration());
  list.push_back(EmptyMigration::migration());
  list.push_back(EmptyMigration::migration());
  list.push_back(TilingMapsThumbnailsAttendanceCountTableMigration::migration());
  return list;
}

}  // namespace kestroval
