#pragma once
// What the mail, text-message and service composers show: a bar with Cancel, the composer's title and
// Send, then an optional view of the composer's own (the service sheet's editable text and picture) and
// the prefilled lines (a mail's subject, the body as the person would send it, a shared address), each
// with the runs of its own (an HTML mail body's links). The buttons end the composer as a person's cancel
// or send would.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/TextLayout.h"

namespace platform {

class View;

std::shared_ptr<View> makeComposerSheet(const std::string& title, const std::vector<AttributedString>& lines,
                                        std::function<void()> cancel, std::function<void()> send,
                                        std::shared_ptr<View> top = nullptr);

// Where the lines of a sheet start: below the bar.
double composerSheetContentTop();

// The bar of a composer: Cancel, the title and Send across `width`, 44 points high below `top` points of
// room (a whole-screen sheet's status bar).
std::shared_ptr<View> makeComposerBar(const std::string& title, double width, double top, std::function<void()> cancel,
                                      std::function<void()> send);

}  // namespace platform
