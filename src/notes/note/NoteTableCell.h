#pragma once
// A row of the notes list: the note's title over its date (and text). On a phone a swipe to the left
// reveals a red DELETE button at the row's right end; a tablet's rows have no swipe menu.
#include <memory>

#include "ui/ContextMenuTableViewCell.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace kestroval {

class NoteTableCell;
struct KTNote;

class NoteTableCellDelegate {
 public:
  virtual ~NoteTableCellDelegate() = default;
  virtual void deletePressedOnNote(NoteTableCell& cell) = 0;
};

class NoteTableCell : public ContextMenuTableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "NoteTableCell";
  static constexpr double kRowHeight = 64;
  static constexpr double kDeleteWidth = 75;
  static constexpr double kSideInset = 15;

  static std::shared_ptr<NoteTableCell> create();

  std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<platform::Label> subtitleLabel() const { return subtitleLabel_; }
  // The revealed DELETE button (none on a tablet).
  std::shared_ptr<platform::Button> deleteButton() const { return deleteButton_; }
  std::shared_ptr<NoteTableCellDelegate> tableCellDelegate() const { return tableCellDelegate_.lock(); }
  void setTableCellDelegate(std::weak_ptr<NoteTableCellDelegate> d) { tableCellDelegate_ = std::move(d); }

  void layoutCellWithNote(const KTNote& note);
  void applyTheme();
  void layoutSubviews() override;

 protected:
  NoteTableCell();

 private:
  void setUp();

  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> subtitleLabel_;
  std::shared_ptr<platform::Button> deleteButton_;
  std::weak_ptr<NoteTableCellDelegate> tableCellDelegate_;
};

}  // namespace kestroval
