#pragma once
// Told of vertical drags that start on the application's navigation bar (the month calendar pulls its
// grid open this way).
namespace kestroval {

class KTNavBarDragDelegate {
 public:
  virtual ~KTNavBarDragDelegate() = default;
  virtual void navBarDragBegun() {}
  // How far the finger is below the bar's bottom edge and its 2-point band; never negative.
  virtual void draggedOutside(int distance) { (void)distance; }
  // The last change of y between two samples.
  virtual void dragEndedWithVelocity(int velocity) { (void)velocity; }
};

}  // namespace kestroval
