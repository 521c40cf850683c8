#include "platform/social/UnknownPersonViewController.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/Font.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/foundation/PrivateFolders.h"

namespace platform {

namespace {

constexpr double kPersonRowHeight = 44;
constexpr double kPersonMargin = 16;

}  // namespace

std::shared_ptr<UnknownPersonViewController> UnknownPersonViewController::create(AddressBookPerson person) {
  return std::shared_ptr<UnknownPersonViewController>(new UnknownPersonViewController(std::move(person)));
}

std::filesystem::path UnknownPersonViewController::addressBookFolder() { return Sandbox::library() / "AddressBook"; }

std::optional<std::filesystem::path> UnknownPersonViewController::addToAddressBook() {
  PrivateFolders::make(addressBookFolder());
  auto path = addressBookFolder() / (newUUIDString() + ".vcf");
  if (!AtomicFile::writeFile(path, person_.vCardText(), 0600)) return std::nullopt;
  return path;
}

void UnknownPersonViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  auto root = view();
  root->setBackgroundColor(Color::colorWithWhite(0.94, 1));
  double width = root->bounds().size.width;
  double y = 80;
  auto addRow = [&](const std::string& caption, const std::string& value, bool large) {
    if (value.empty()) return;
    if (!caption.empty()) {
      auto label = Label::create(Rect(kPersonMargin, y, width - 2 * kPersonMargin, 18));
      label->setFont(Font::systemFontOfSize(12));
      label->setTextColor(Color::colorWithWhite(0.45, 1));
      label->setText(caption);
      root->addSubview(label);
      y += 18;
    }
    auto text = Label::create(Rect(kPersonMargin, y, width - 2 * kPersonMargin, large ? 30 : 22));
    text->setFont(large ? Font::boldSystemFontOfSize(24) : Font::systemFontOfSize(17));
    text->setText(value);
    root->addSubview(text);
    y += (large ? 30 : 22) + 10;
  };
  addRow("", person_.displayName(), true);
  addRow("", trimmingWhitespace(person_.jobTitle + (person_.jobTitle.empty() || person_.organization.empty() ? "" : ", ") +
                                person_.organization),
         false);
  for (const auto& [label, value] : person_.phones) addRow(lowercaseString(label), value, false);
  for (const auto& [label, value] : person_.emails) addRow(lowercaseString(label), value, false);
  for (const auto& [label, value] : person_.urls) addRow(lowercaseString(label), value, false);
  for (const auto& [label, value] : person_.streets) {
    auto lines = static_cast<int>(componentsSeparatedByString(value, "\n").size());
    auto caption = Label::create(Rect(kPersonMargin, y, width - 2 * kPersonMargin, 18));
    caption->setFont(Font::systemFontOfSize(12));
    caption->setTextColor(Color::colorWithWhite(0.45, 1));
    caption->setText(lowercaseString(label));
    root->addSubview(caption);
    y += 18;
    auto text = Label::create(Rect(kPersonMargin, y, width - 2 * kPersonMargin, 22.0 * lines));
    text->setFont(Font::systemFontOfSize(17));
    text->setNumberOfLines(0);
    text->setText(value);
    root->addSubview(text);
    y += 22.0 * lines + 10;
  }
  addRow("note", person_.note, false);
  if (allowsAdding_) {
    addButton_ = Button::buttonWithType(ButtonType::System);
    addButton_->setFrame(Rect(kPersonMargin, y + 10, width - 2 * kPersonMargin, kPersonRowHeight));
    addButton_->setBackgroundColor(Color::colorWithWhite(1, 1));
    addButton_->setTitleForState("Create New Contact", ControlState::Normal);
    std::weak_ptr<UnknownPersonViewController> weakSelf =
        std::static_pointer_cast<UnknownPersonViewController>(shared_from_this());
    addButton_->addTargetActionForControlEvents(
        [weakSelf](Control&) {
          if (auto self = weakSelf.lock()) self->addToAddressBook();
        },
        ControlEvents::TouchUpInside);
    root->addSubview(addButton_);
  }
}

}  // namespace platform
