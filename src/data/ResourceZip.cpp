#include "data/internal/ResourceZip.h"

#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Zip.h"

namespace kestroval::internal {

bool extractResourceZipIfMissing(const std::filesystem::path& file, std::string_view resourceName, bool overwrite) {
  std::error_code error;
  if (std::filesystem::is_regular_file(file, error)) return true;
  auto archive = platform::Bundle::mainBundle().pathForResourceOfType(resourceName, "zip");
  if (!archive) {
    KT_LOG("the " + std::string(resourceName) + " resource is missing");
    return false;
  }
  auto result = platform::Zip::extract(*archive, file.parent_path(), overwrite);
  if (!result) KT_LOG("cannot extract the " + std::string(resourceName) + " resource: " + result.error);
  return std::filesystem::is_regular_file(file, error);
}

}  // namespace kestroval::internal
