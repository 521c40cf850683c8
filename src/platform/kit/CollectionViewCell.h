#pragma once
// A reusable piece of a collection view: cells (items) and supplementary views (section headers and
// footers) share this base, which carries the reuse identifier.
#include <memory>
#include <string>

#include "platform/kit/View.h"

namespace platform {

class CollectionReusableView : public View {
 public:
  static std::shared_ptr<CollectionReusableView> create(const std::string& reuseIdentifier = "");
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  // Set by the collection view when it makes the view for an identifier.
  void setReuseIdentifier(const std::string& identifier) { reuseIdentifier_ = identifier; }
  // Called before the collection view hands the view out again.
  virtual void prepareForReuse() {}

 protected:
  explicit CollectionReusableView(const std::string& reuseIdentifier = "") : reuseIdentifier_(reuseIdentifier) {}

 private:
  std::string reuseIdentifier_;
};

// An item: content view over a background view; the selected background shows while selected or
// highlighted.
class CollectionViewCell : public CollectionReusableView {
 public:
  static std::shared_ptr<CollectionViewCell> create(const std::string& reuseIdentifier = "");

  std::shared_ptr<View> contentView() const { return contentView_; }
  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  std::shared_ptr<View> selectedBackgroundView() const { return selectedBackground_; }
  void setSelectedBackgroundView(std::shared_ptr<View> view);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);

  void prepareForReuse() override;
  void layoutSubviews() override;

 protected:
  explicit CollectionViewCell(const std::string& reuseIdentifier = "");

 private:
  void updateLook();
  std::shared_ptr<View> contentView_;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackground_;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace platform
