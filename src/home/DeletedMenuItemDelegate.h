#pragma once
// Told by an icon arranger when the user deletes an icon, and (when it answers it) when edit mode starts.
namespace kestroval {

class MenuItemButton;

class DeletedMenuItemDelegate {
 public:
  virtual ~DeletedMenuItemDelegate() = default;
  virtual void deletedMenuItem(MenuItemButton& item) = 0;
  // Whether enabledDance() below is answered.
  virtual bool respondsToEnabledDance() const { return false; }
  virtual void enabledDance() {}
};

}  // namespace kestroval
