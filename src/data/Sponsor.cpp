#include "data/Sponsor.h"

#include "data/internal/RecordColumns.h"

namespace kestroval {

namespace {
const internal::RecordColumns<Sponsor>& sponsorColumns() {
  static const internal::RecordColumns<Sponsor> c{
      {{"id", &Sponsor::id}},
      {{"image", &Sponsor::image},
       {"guide_id", &Sponsor::guide_id},
       {"import_id", &Sponsor::import_id},
       {"url", &Sponsor::url},
       {"weight", &Sponsor::weight},
       {"deleted", &Sponsor::deleted},
       {"last_updated", &Sponsor::last_updated}},
      {}};
  return c;
}
}  // namespace

Sponsor::Sponsor(const platform::Value& info) { sponsorColumns().assign(*this, info); }
platform::Value Sponsor::dictionaryFromResultSet(const ResultSet& rows) { return sponsorColumns().read(rows); }
Sponsor Sponsor::modelFromResultSet(const ResultSet& rows) { return Sponsor(dictionaryFromResultSet(rows)); }

}  // namespace kestroval
