#pragma once
// One HTTP GET for the maps (tiles, KML documents), run on the calling worker thread: never follows a
// redirect by itself (the caller decides whether the next address may be fetched), gives up after a
// time-out, stops reading past a size cap, and names itself with a real User-Agent.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct MapDataReply {
  int statusCode = 0;          // 0: no reply (refused address, transport failure, time-out, size cap)
  std::vector<uint8_t> body;   // only for 2xx replies within the cap
  std::string location;        // the Location header of a redirect
  std::string error;           // why there is no reply
  bool tooLarge = false;
};

struct MapDataRequest {
  std::string url;
  double timeoutSeconds = 15;
  int64_t maxBytes = 4 * 1024 * 1024;
};

// Blocks; call off the main thread. Only http and https addresses are fetched.
MapDataReply fetchMapData(const MapDataRequest& request);
// "Kestroval/<version> (maps; libcurl)", the version from the bundle's information.
std::string mapDataUserAgent();

}  // namespace platform
