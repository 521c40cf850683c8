#pragma once
// The general pasteboard: the text a person copied, to paste elsewhere. In a window on a desktop the
// window host hands copied text on to the desktop's clipboard as well.
#include <functional>
#include <optional>
#include <string>

namespace platform {

class Pasteboard {
 public:
  static Pasteboard& generalPasteboard();

  std::optional<std::string> string() const { return string_; }
  void setString(const std::string& text);
  // Where copied text goes besides this pasteboard (the desktop's clipboard); none without a window.
  void setSystemWriter(std::function<void(const std::string&)> writer) { systemWriter_ = std::move(writer); }

 private:
  std::optional<std::string> string_;
  std::function<void(const std::string&)> systemWriter_;
};

}  // namespace platform
