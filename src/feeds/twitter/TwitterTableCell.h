#pragma once
// The row of one tweet: the author's picture under its frame, name, "@" screen name, age, and the text on
// as many lines as it needs (line breaks as spaces, "&amp;" as "&"). Its height follows the text.
#include <memory>

#include "platform/kit/TableViewCell.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

struct TwitterObject;

class TwitterTableCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "TwitterTableCell";
  static constexpr double kPictureSize = 48;
  static constexpr double kPictureInset = 10;
  static constexpr double kTextLeft = 68;
  static constexpr double kTextTop = 26;
  static constexpr double kPhoneTextWidth = 240;
  static constexpr double kTextMaxHeight = 300;

  static std::shared_ptr<TwitterTableCell> create(double width);

  void layoutWithTwitterObject(const TwitterObject& tweet);

  std::shared_ptr<platform::Label> username() const { return username_; }
  std::shared_ptr<platform::Label> name() const { return name_; }
  std::shared_ptr<platform::Label> tweetDesc() const { return tweetDesc_; }
  std::shared_ptr<platform::Label> timeElapse() const { return timeElapse_; }
  std::shared_ptr<platform::ImageView> profileImage() const { return profileImage_; }
  std::shared_ptr<platform::ImageView> thumbCover() const { return thumbCover_; }

  TwitterTableCell();

 private:
  void build(double width);
  std::shared_ptr<platform::Label> username_, name_, tweetDesc_, timeElapse_;
  std::shared_ptr<platform::ImageView> profileImage_, thumbCover_;
};

}  // namespace kestroval
