#pragma once
// The manifests an updater works with during one run: the local one read when the version reply came,
// the service's one of this run (kept until the next run, for its lowest application version), and the
// service's "files" without the names an update never touches.
#include <nlohmann/json.hpp>

#include "platform/foundation/Value.h"

namespace kestroval {

struct KTUpdateRunManifests {
  platform::Value currentManifestDict = platform::Value::object();
  platform::Value retrievedManifest = platform::Value::object();
  platform::Value retrievedManifestFiles = platform::Value::object();
};

}  // namespace kestroval
