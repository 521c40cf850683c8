#pragma once
// What an installed-guide row asks of the screen that lists it.
namespace kestroval {

class GuideTableCell;

class GuideTableCellDelegate {
 public:
  virtual ~GuideTableCellDelegate() = default;
  // The row's revealed delete button was pressed.
  virtual void deletedPressedOnGuide(GuideTableCell& cell) = 0;
  // Whether a pressed row may shrink (not while the list scrolls).
  virtual bool guideTableCellShouldTransform(GuideTableCell& cell) = 0;
};

}  // namespace kestroval
