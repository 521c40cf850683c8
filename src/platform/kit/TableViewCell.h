#pragma once
// One row of a table: a content view holding the text label (and, by style, a detail label) and an image
// view, an accessory on the right, background views for the normal and the selected look, and the
// delete confirmation button a swipe or the editing control brings up.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit/View.h"

namespace platform {

class Button;
class ImageView;
class Label;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellEditingStyle { None, Delete, Insert };

namespace TableViewCellState {
enum : unsigned { Default = 0, ShowingEditControl = 1, ShowingDeleteConfirmation = 2 };
}

class TableViewCell : public View {
 public:
  static constexpr double kAccessoryWidth = 33;
  static constexpr double kDeleteButtonWidth = 82;
  // The grip at the right edge of a row that the table lets the user drag while it edits.
  static constexpr double kReorderControlWidth = 40;
  static std::shared_ptr<TableViewCell> create(TableViewCellStyle style = TableViewCellStyle::Default,
                                               const std::string& reuseIdentifier = "");

  TableViewCellStyle style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  std::shared_ptr<View> contentView() const { return contentView_; }
  // The built-in label and image view are made when first asked for: rows with views of their own never
  // make them.
  std::shared_ptr<Label> textLabel();
  // None in the default style.
  std::shared_ptr<Label> detailTextLabel();
  std::shared_ptr<ImageView> imageView();

  TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessoryType type);
  std::shared_ptr<View> accessoryView() const { return accessoryView_; }
  void setAccessoryView(std::shared_ptr<View> view);
  TableViewCellAccessoryType editingAccessoryType() const { return editingAccessoryType_; }
  void setEditingAccessoryType(TableViewCellAccessoryType type) { editingAccessoryType_ = type; setNeedsLayout(); }
  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected, bool animated = false);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted, bool animated = false);
  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  // A grey view until one is set (shown while selected or highlighted unless the style is None).
  std::shared_ptr<View> selectedBackgroundView();
  void setSelectedBackgroundView(std::shared_ptr<View> view);
  std::shared_ptr<View> multipleSelectionBackgroundView() const { return multipleBackground_; }
  void setMultipleSelectionBackgroundView(std::shared_ptr<View> view) { multipleBackground_ = std::move(view); }

  bool isEditing() const { return editing_; }
  virtual void setEditing(bool editing, bool animated = false);
  bool showingDeleteConfirmation() const { return showingDelete_; }
  // Shows or hides the delete button at the right edge (the table does this for swipes and edit controls).
  void setShowingDeleteConfirmation(bool showing, const std::string& title = "Delete");
  std::shared_ptr<Button> deleteConfirmationButton() const { return deleteButton_; }
  // Shown by the table on movable rows while it edits.
  bool showsReorderControl() const { return reorderControl_ != nullptr; }
  void setShowsReorderControl(bool shows);
  virtual void willTransitionToState(unsigned state) { (void)state; }
  virtual void didTransitionToState(unsigned state) { (void)state; }

  int indentationLevel() const { return indentationLevel_; }
  void setIndentationLevel(int level) { indentationLevel_ = level; setNeedsLayout(); }
  double indentationWidth() const { return indentationWidth_; }
  void setIndentationWidth(double width) { indentationWidth_ = width; setNeedsLayout(); }
  EdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(EdgeInsets insets) { separatorInset_ = insets; setNeedsDisplay(); }
  // Set by the table: whether the line under the row is drawn, and its colour.
  void setSeparator(bool visible, const Color& color);

  // Called before the table hands the cell out again.
  virtual void prepareForReuse();
  // What the delete button does (the table sets it).
  void setDeleteAction(std::function<void()> action) { deleteAction_ = std::move(action); }

  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 protected:
  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                         const std::string& reuseIdentifier = "");

 private:
  void updateSelectionLook();
  unsigned cellState() const;
  TableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  // Put into the content view when first made, under every view of the row's own and in this order.
  void addBuiltIn(const std::shared_ptr<View>& view);
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
  TableViewCellAccessoryType editingAccessoryType_ = TableViewCellAccessoryType::None;
  std::shared_ptr<View> accessoryView_;
  std::shared_ptr<View> accessoryShown_;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
  static void collectRowContent(View* root, std::vector<View*>& out);
  void clearRowBackgrounds(const std::vector<View*>& views);
  void restoreRowBackgrounds();
  // Backgrounds taken away while the row is lit, given back when it is not.
  std::vector<std::pair<std::weak_ptr<View>, Color>> clearedBackgrounds_;
  bool selected_ = false;
  bool highlighted_ = false;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackground_;
  std::shared_ptr<View> multipleBackground_;
  bool editing_ = false;
  bool showingDelete_ = false;
  std::shared_ptr<Button> deleteButton_;
  std::function<void()> deleteAction_;
  std::shared_ptr<View> reorderControl_;
  int indentationLevel_ = 0;
  double indentationWidth_ = 10;
  EdgeInsets separatorInset_{0, 15, 0, 0};
  bool separatorVisible_ = false;
  Color separatorColor_ = Color::colorWithWhite(0.78, 1);
};

}  // namespace platform
