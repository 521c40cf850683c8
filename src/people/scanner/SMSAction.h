/*
 * Holds the number and optional text of one message and follows it from start to finish: a
 * ResultAction for the controller that performs it, a delegate for the composer that reports back.
 * Both factories lead to the same constructor; the one without a body passes an empty optional.
 */
#pragma once
// Writes a text message to a scanned number; a device that cannot send texts says so and stays put.
#include <optional>

#include "people/scanner/ResultAction.h"
#include "platform/social/MessageComposeViewController.h"

namespace kestroval {

class SMSAction : public ResultAction, public platform::MessageComposeViewControllerDelegate {
 public:
  static std::shared_ptr<SMSAction> actionWithNumberBody(const std::string& number, std::optional<std::string> body);
  static std::shared_ptr<SMSAction> actionWithNumber(const std::string& number);

  const std::string& number() const { return number_; }
  const std::optional<std::string>& body() const { return body_; }
  std::string title() const override;
  void performActionWithControllerShouldConfirm(const std::shared_ptr<platform::ViewController>& controller,
                                                bool shouldConfirm) override;
  void messageComposeViewControllerDidFinishWithResult(platform::MessageComposeViewController& composer,
                                                       platform::MessageComposeResult result) override;

 protected:
  SMSAction(std::string number, std::optional<std::string> body) : number_(std::move(number)), body_(std::move(body)) {}

 private:
  std::string number_;
  // An empty optional leaves the composer's body untouched, while an empty string would still be
  // set as the body.
  std::optional<std::string> body_;
};

}  // namespace kestroval
