#pragma once
// The drag state the calendar view and its day list share while a finger moves the upper part.
namespace kestroval {

struct VeskDragState {
  // Finger y at the start of a followed drag of the drag bar; −1 while no drag is followed.
  int touchesBeganPosition = -1;
  int startingUpperOffset = 0;
  // The content position of the point first touched on the list.
  int maxOffsetBeforeHide = 0;
  // A drag that began on the navigation bar is being followed.
  bool dragWillModifyOffset = false;

  static VeskDragState& shared() {
    static VeskDragState state;
    return state;
  }
};

}  // namespace kestroval
