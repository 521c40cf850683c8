#pragma once
// An object told once, with its own application link, when a guide download that it asked for succeeded
// (the link router, which then opens the guide's screen).
#include <string>

namespace kestroval {

class CallBackURLProtocol {
 public:
  virtual ~CallBackURLProtocol() = default;
  virtual void performCallBack() = 0;
  virtual void performCallBackURL(const std::string& url) = 0;
  virtual std::string callbackURL() const = 0;
  virtual void setCallbackURL(const std::string& url) = 0;
};

}  // namespace kestroval
