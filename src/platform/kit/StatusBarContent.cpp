#include "platform/kit/StatusBarContent.h"

#include <cmath>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/Application.h"

namespace platform {

namespace {

// The clock's text, made again only when the minute, the locale or the time zone has changed: the bar is
// drawn in every frame, and a formatter made for each one cost more than the rest of the bar.
const std::string& statusBarClockText() {
  struct Kept {
    double minute = -1;
    std::string locale;
    std::string zone;
    std::string text;
  };
  thread_local Kept kept;
  const double now = Clock::currentTime();
  const double minute = std::floor(now / 60);
  const Locale locale = Locale::current();
  const TimeZone zone = TimeZone::localTimeZone();
  if (minute != kept.minute || locale.identifier() != kept.locale || zone.name() != kept.zone) {
    DateFormatter time;
    time.setDateStyle(DateFormatter::Style::none);
    time.setTimeStyle(DateFormatter::Style::shortStyle);
    kept = {minute, locale.identifier(), zone.name(), time.stringFromDate(Date(now))};
  }
  return kept.text;
}

}  // namespace

void drawStatusBarContent(GraphicsContext& context, const Rect& bar, StatusBarStyle style) {
  if (bar.size.width <= bar.size.height || bar.size.height <= 0) return;
  Color ink = style != StatusBarStyle::Default ? Color::whiteColor() : Color::blackColor();

  TextStyle text;
  text.font = Font::fontWithName("HelveticaNeue-Medium", 12);
  text.color = ink;
  text.alignment = TextAlignment::Center;
  text.numberOfLines = 1;
  TextLayout::drawInRect(context, statusBarClockText(), text,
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
