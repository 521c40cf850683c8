#include "data/SchemaMigration.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"

namespace kestroval {

void SchemaMigration::upWithDatabase(Database& database) {
  db = &database;
  failed_ = false;
  up();
}

void SchemaMigration::up() { KT_LOG(platform::stringWithFormat("%s: -up method not implemented", name().c_str())); }

void SchemaMigration::down() {
  KT_LOG(platform::stringWithFormat("%s: -down method not implemented", name().c_str()));
}

}  // namespace kestroval
