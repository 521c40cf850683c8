#pragma once
// The borderless field of a card's title, company, e-mail, phone or web site in the card editor. Its text is shown
// whole: not being edited, a text that is wider than the field wraps over as many lines as it needs, every
// character and no ellipsis, and the field asks for the height those lines take; being edited it is one line
// again, which shows its end where typing goes on.
#include <memory>

#include "platform/graphics/TextLayout.h"
#include "platform/kit/TextField.h"

namespace kestroval {

class CardAddressField : public platform::TextField {
 public:
  static std::shared_ptr<CardAddressField> create(const platform::Rect& frame);

  // The lines drawn at rest, wrapped in the text's width; none while edited or while one line holds it
  // (the field draws its one line then).
  std::unique_ptr<platform::TextLayout> wrappedText() const;
  // The wrapped text's height and the field's padding at size.width (its own width when 0); one line's
  // height otherwise.
  platform::Size sizeThatFits(platform::Size size) const override;
  void drawRect(platform::GraphicsContext& context, const platform::Rect& rect) override;

 protected:
  explicit CardAddressField(const platform::Rect& frame);

 private:
  std::unique_ptr<platform::TextLayout> wrappedTextInWidth(double textWidth) const;
};

}  // namespace kestroval
