#pragma once
// What the indoor map view asks of the screen around it: show another map, or let the user choose among
// the objects at a tapped place.
namespace kestroval {

struct Location;

class ChangeMapProtocol {
 public:
  virtual ~ChangeMapProtocol() = default;
  virtual void changeMapToId(int mapId) = 0;
  virtual void showMultipleItemsOverlay(const Location& location) = 0;
};

}  // namespace kestroval
