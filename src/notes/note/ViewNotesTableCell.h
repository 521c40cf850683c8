#pragma once
// The single NOTES row with which a connection's profile opens the editor for that connection's note:
// a segmented-button background and the NOTES label in the theme's segmented-button colours.
#include <memory>

#include "platform/kit/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

class ViewNotesTableCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ViewNotesTableCell";
  static constexpr double kRowHeight = 44;

  static std::shared_ptr<ViewNotesTableCell> create();

  std::shared_ptr<platform::Label> notesLabel() const { return notesLabel_; }
  std::shared_ptr<platform::ImageView> cellBgd() const { return cellBgd_; }

  // Fills and themes the row.
  void layoutCell();
  void layoutSubviews() override;

 protected:
  ViewNotesTableCell();

 private:
  std::shared_ptr<platform::Label> notesLabel_;
  std::shared_ptr<platform::ImageView> cellBgd_;
};

}  // namespace kestroval
