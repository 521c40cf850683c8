#include "data/NeighbourServices.h"

namespace kestroval {

NeighbourServices& NeighbourServices::shared() {
  static NeighbourServices services;
  return services;
}

}  // namespace kestroval
