#pragma once
// What the mail and text-message composers show: a bar with Cancel, the composer's title and Send, then
// the prefilled lines (a mail's subject, the body as the person would send it). Nothing is sent from
// this machine: the buttons end the composer as a person's cancel or send would.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class View;

std::shared_ptr<View> makeComposerSheet(const std::string& title, const std::vector<std::string>& lines,
                                        std::function<void()> cancel, std::function<void()> send);

}  // namespace platform
