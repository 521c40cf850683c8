// Replies of the guide store: the catalog's listing ("filters" and "data" rows, each row a guide or a
// category), the reply to a redeemed code (a summary.xml document, else JSON with an "error"), and the
// guide entry a download on demand reads (its product identifier must be a folder name before use).
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "data/GuideSummary.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/SafePath.h"

namespace {

void readCatalogRow(const platform::Value& row) {
  if (!row.is_object()) return;
  (void)platform::stringForKey(row, "type");
  (void)platform::stringForKey(row, "name");
  (void)platform::stringForKey(row, "description");
  (void)platform::stringForKey(row, "image");
  auto summary = kestroval::GuideSummary::initWithDictionary(row);
  if (summary && summary->productIdentifier) (void)platform::isSafeIdentifier(*summary->productIdentifier);
  if (summary) (void)kestroval::GuideSummary::initWithGuide(*summary);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // A redeemed code: a summary document, else an error message.
  if (auto summary = kestroval::GuideSummary::initByParsingXMLData(text); summary && summary->productIdentifier)
    (void)platform::isSafeIdentifier(*summary->productIdentifier);
  auto reply = platform::parseJSON(text);
  if (!reply) return 0;
  if (reply->is_object()) {
    (void)platform::stringForKey(*reply, "error");
    if (auto filters = reply->find("filters"); filters != reply->end() && filters->is_array())
      for (const auto& filter : *filters) (void)platform::stringValue(filter);
    if (auto rows = reply->find("data"); rows != reply->end() && rows->is_array())
      for (const auto& row : *rows) readCatalogRow(row);
    // The on-demand entry is itself a row.
    readCatalogRow(*reply);
    (void)platform::boolValue(reply->value("private", platform::Value()));
  }
  return 0;
}
