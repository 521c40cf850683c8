#include "data/GuideMigrations.h"

#include "data/EventConstants.h"

namespace kestroval {

// A guide built with some of these columns already refuses to add them again: that failure is logged and
// the step goes on with the rest. The seat columns get their "not set" value only where this step added
// them: a bundle that ships them filled keeps its seat limits and counts.
void TilingMapsThumbnailsAttendanceCountTableMigration::up() {
  (void)db->executeUpdate("ALTER TABLE kestroval_map ADD COLUMN levels_of_details INTEGER");
  (void)db->executeUpdate("ALTER TABLE kestroval_map ADD COLUMN tile_size INTEGER");
  (void)db->executeUpdate("ALTER TABLE kestroval_map ADD COLUMN width INTEGER");
  (void)db->executeUpdate("ALTER TABLE kestroval_map ADD COLUMN height INTEGER");
  (void)db->executeUpdate("ALTER TABLE kestroval_poi ADD COLUMN link_image VARCHAR(200)");
  (void)db->executeUpdate("ALTER TABLE kestroval_poi ADD COLUMN subimage VARCHAR(200)");
  if (db->executeUpdate("ALTER TABLE kestroval_event ADD COLUMN max_capacity INTEGER"))
    (void)db->executeUpdate("UPDATE kestroval_event SET max_capacity = ?", {kKTEventMaxCapacityNotSet});
  if (db->executeUpdate("ALTER TABLE kestroval_event ADD COLUMN registered_attendees INTEGER"))
    (void)db->executeUpdate("UPDATE kestroval_event SET registered_attendees = ?", {kKTEventRegisteredAttendeesEmptyCache});
  (void)db->executeUpdate("ALTER TABLE kestroval_event ADD COLUMN waitlist BOOL");
  (void)db->executeUpdate("ALTER TABLE kestroval_event ADD COLUMN require_login BOOL");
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
