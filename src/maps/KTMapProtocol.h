#pragma once
// A child map as the maps module screen drives it (the indoor maps screen, later the outdoor one).
#include <string>
#include <vector>

#include "app/routing/KTURL.h"
#include "maps/MapObject.h"

namespace kestroval {

class KTMapProtocol {
 public:
  virtual ~KTMapProtocol() = default;
  virtual void ktmapProtocolConfigureMap(const KTParameters& parameters) = 0;
  virtual void ktmapProtocolPopulateMapWithObjectsAndClearMap(const std::vector<MapObject>& objects, bool clear) = 0;
  // One title per picker row, in picker order.
  virtual std::vector<std::string> ktmapProtocolGetMaps() = 0;
  virtual void ktmapProtocolLocateMe() = 0;
  virtual void ktmapProtocolLocateHome() = 0;
};

}  // namespace kestroval
