#pragma once
// A bar item made of the themed bar button with a title (neither left nor back style) that runs an
// action when touched up inside: the DONE and CLOSE buttons of the modal and popup containers.
#include <functional>
#include <memory>
#include <string>

namespace platform {
class BarButtonItem;
}

namespace kestroval {

std::shared_ptr<platform::BarButtonItem> makeTitledBarButtonItem(const std::string& title, std::function<void()> action);

}  // namespace kestroval
