// Names from outside (product identifiers, folder names met in the home, file names of manifests and links):
// the gate never takes a name of what was kept aside or left unfinished, and a joined name stays under its base.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/InterruptedWrites.h"
#include "platform/foundation/RegularFileAtPlace.h"
#include "platform/foundation/SafePath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const bool keptAside = platform::RegularFileAtPlace::isSetAsideName(name);
  const bool leftover = platform::InterruptedWrites::isReservedName(name);
  if (platform::isSafeIdentifier(name) && (keptAside || leftover)) std::abort();
  const std::filesystem::path base = "/home/g";
  if (auto joined = platform::joinUnder(base, name); joined && !platform::isPathWithinFolder(*joined, base)) std::abort();
  return 0;
}
