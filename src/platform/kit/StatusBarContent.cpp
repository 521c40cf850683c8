#include "platform/kit/StatusBarContent.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/Application.h"

namespace platform {

void drawStatusBarContent(GraphicsContext& context, const Rect& bar, StatusBarStyle style) {
  if (bar.size.width <= bar.size.height || bar.size.height <= 0) return;
  Color ink = style != StatusBarStyle::Default ? Color::whiteColor() : Color::blackColor();

  DateFormatter time;
  time.setDateStyle(DateFormatter::Style::none);
  time.setTimeStyle(DateFormatter::Style::shortStyle);
  TextStyle text;
  text.font = Font::fontWithName("HelveticaNeue-Medium", 12);
  text.color = ink;
  text.alignment = TextAlignment::Center;
  text.numberOfLines = 1;
  TextLayout::drawInRect(context, time.stringFromDate(Date(Clock::currentTime())), text,
                         Rect(bar.minX(), bar.minY() + 3, bar.size.width, bar.size.height - 3));

  // A full battery: outlined body, filled charge and the small terminal on its right.
  Rect body(bar.maxX() - 32, bar.minY() + 5.5, 24, 10);
  context.saveGState();
  context.setStrokeColor(ink);
  context.setLineWidth(1);
  context.beginPath();
  context.addRoundedRect(body, 2);
  context.strokePath();
  context.setFillColor(ink);
  context.beginPath();
  context.addRoundedRect(body.insetBy(2, 2), 1);
  context.fillPath();
  context.fillRect(Rect(body.maxX() + 1, body.midY() - 2, 1.5, 4));
  context.restoreGState();
}

}  // namespace platform
