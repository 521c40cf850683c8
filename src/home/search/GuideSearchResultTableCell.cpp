/*
 * Builds a reusable table row in code and fills it from one search hit. The registered maker
 * creates the cell and its fixed subviews; each later layout call sets the texts, replaces the
 * snippet view, then moves the parts and sets the cell's height. The subtitle must be set before
 * the positions are worked out, because whether it is empty decides the snippet's top, the title's
 * top and the height. Event times come from formatEventTimes, which needs no cell.
 */
#include "home/search/GuideSearchResultTableCell.h"

#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Font.h"
#include "platform/kit/Label.h"
#include "home/search/SearchRowText.h"
#include "ui/KTDateUtils.h"
#include "ui/StyledText.h"

namespace kestroval {

namespace {

using platform::Rect;

constexpr double kSearchCellWidth = 310;
constexpr double kSecondsPerDay = 86400;
// Seven hours: a flagged event must last longer than this to be shown as all-day.
constexpr double kAllDayMinimumSeconds = 25200;

// Reads a flag stored as a boolean, a number or text. A missing key, null, list or object counts
// as false; so do 0, "", "0", "false" and "NO", compared exactly.
bool dictFlag(const platform::Value& dict, const char* key) {
  auto it = dict.find(key);
  if (it == dict.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0;
  if (it->is_string()) {
    const auto& text = it->get_ref<const std::string&>();
    return !text.empty() && text != "0" && text != "false" && text != "NO";
  }
  return false;
}

std::string withoutBoldMarks(std::string text) {
  for (const char* mark : {"<b>", "</b>"}) {
    // The position stays put after an erase, since the following text slides into that place; two
    // marks in a row are both removed.
    size_t at = 0;
    std::string_view m(mark);
    while ((at = text.find(m, at)) != std::string::npos) text.erase(at, m.size());
  }
  return text;
}

}  // namespace

GuideSearchResultTableCell::GuideSearchResultTableCell()
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kInterfaceName) {}

platform::LoadedInterface GuideSearchResultTableCell::interface() {
  auto cell = View::make<GuideSearchResultTableCell>();
  cell->build();
  return {{cell},
          {{"titleLabel", cell->titleLabel_},
           {"subtitleLabel", cell->subtitleLabel_},
           {"snippetResultView", cell->snippetResultView_},
           {"dividerRow", cell->dividerRow_}}};
}

void GuideSearchResultTableCell::registerInterface() {
  static std::once_flag once;
  std::call_once(once, [] { platform::InterfaceRegistry::shared().registerInterface(kInterfaceName, interface); });
}

void GuideSearchResultTableCell::build() {
  setFrame(Rect(0, 0, kSearchCellWidth, 100));
  auto content = contentView();
  titleLabel_ = platform::Label::create(Rect(10, 8, kSearchCellWidth - 20, 20));
  titleLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 15));
  titleLabel_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  subtitleLabel_ = platform::Label::create(Rect(10, 28, kSearchCellWidth - 20, 16));
  subtitleLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 12));
  subtitleLabel_->setTextColor(platform::Color::colorWithWhite(0.4, 1));
  subtitleLabel_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  snippetResultView_ = platform::View::create(Rect(10, 50, kSearchCellWidth - 20, 40));
  snippetResultView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  snippetResultView_->setBackgroundColor(platform::Color::clearColor());
  dividerRow_ = platform::View::create(Rect(10, 99, kSearchCellWidth - 20, 1));
  dividerRow_->setBackgroundColor(platform::Color::colorWithWhite(0.85, 1));
  dividerRow_->setHidden(true);
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{titleLabel_, subtitleLabel_,
                                                                                 snippetResultView_, dividerRow_}) {
    content->addSubview(view);
  }
}

std::optional<std::string> GuideSearchResultTableCell::formatEventTimes(const platform::Value& dict) {
  if (searchRowText(dict, "type") != "event") return std::nullopt;
  auto& sqlFormatter = KTDateUtils::date_time_sql_formatter();
  auto start = sqlFormatter.dateFromString(searchRowText(dict, "startTime"));
  auto end = sqlFormatter.dateFromString(searchRowText(dict, "endTime"));
  // An event whose start cannot be read has no time text; an unreadable end only drops the end
  // part.
  if (!start) return std::nullopt;
  auto& dayFormatter = KTDateUtils::date_time_monthday_formatter();
  auto& timeFormatter = KTDateUtils::date_time_ampm_formatter();
  std::string day = dayFormatter.stringFromDate(*start);
  if (end) {
    double duration = end->timeIntervalSince1970() - start->timeIntervalSince1970();
    // Strictly more than 24 hours: 22:00 to 02:00 is 14400 seconds and keeps the one-day form,
    // while 30 hours is 108000 and does not.
    bool spansDays = duration > kSecondsPerDay;
    // The flag alone is not enough: a flagged 6-hour event (21600 seconds) still shows its times,
    // an 8-hour one (28800) reads "(All Day)".
    if (dictFlag(dict, "allday") && duration > kAllDayMinimumSeconds) {
      if (spansDays) return day + " - " + dayFormatter.stringFromDate(*end) + " (All Day)";
      return day + " (All Day)";
    }
    if (spansDays) {
      auto& multiDay = KTDateUtils::date_time_timemultiday_formatter();
      return multiDay.stringFromDate(*start) + " - " + multiDay.stringFromDate(*end);
    }
    return day + " \u2022 " + timeFormatter.stringFromDate(*start) + " - " + timeFormatter.stringFromDate(*end);
  }
  return day + " \u2022 " + timeFormatter.stringFromDate(*start);
}

void GuideSearchResultTableCell::layoutCellWithDictLargeCellLayout(const platform::Value& dict,
                                                                   bool largeCellLayout) {
  titleLabel_->setText(searchRowText(dict, "name"));
  std::string type = searchRowText(dict, "type");
  if (type == "event") {
    subtitleLabel_->setText(formatEventTimes(dict).value_or(""));
  } else if (type == "poi") {
    std::string label = searchRowText(dict, "label");
    subtitleLabel_->setText(label.empty() ? searchRowText(dict, "locName") : label);
  }

  std::string raw = searchRowText(dict, "snippet");
  // The plain copy is for measuring and for the accessibility label; the snippet view gets the raw
  // text with its marks.
  std::string plain = withoutBoldMarks(raw);
  // A cell can be filled again, so the previous snippet view goes first or the two would overlap.
  if (searchResult_) searchResult_->removeFromSuperview();
  Rect container = snippetResultView_->frame();
  // Measured 10 points narrower than the container: 290 gives 280 on a newly built cell.
  double snippetHeight =
      std::floor(StyledText::heightWithWidth(plain, static_cast<int>(container.size.width - 10)));
  searchResult_ = StyledText::create(Rect(0, 0, container.size.width, snippetHeight));
  searchResult_->setText(raw);
  snippetResultView_->addSubview(searchResult_);

  bool hasSubtitle = !subtitleLabel_->text().empty();
  Rect title = titleLabel_->frame();
  Rect subtitle = subtitleLabel_->frame();
  // On a newly built cell the snippet starts at 8 + 20 + 5 = 33 without a subtitle and at 28 + 16
  // + 10 = 54 with one.
  double snippetTop = std::floor(title.origin.y + title.size.height + 5);
  if (!raw.empty() && hasSubtitle) snippetTop = std::floor(subtitle.origin.y + subtitle.size.height + 10);
  dividerRow_->setHidden(true);
  snippetResultView_->setFrame(Rect(container.origin.x, snippetTop, container.size.width, snippetHeight));

  // Title 20, subtitle 16 and a 40-point snippet give 20 + 10 + 40 + 21 = 91, or 81 in the large
  // layout. With no snippet the 10 is taken back and the subtitle's 21 is added even when the
  // subtitle is empty: 41.
  double height = title.size.height + 10;
  if (raw.empty()) {
    height -= 10;
  } else {
    height += snippetHeight;
    if (largeCellLayout) height -= 10;
  }
  if (hasSubtitle || raw.empty()) {
    titleLabel_->setFrame(Rect(title.origin.x, hasSubtitle ? 3 : 8, title.size.width, title.size.height));
    height += subtitle.size.height + 5;
  }
  Rect frame = this->frame();
  setFrame(Rect(frame.origin.x, frame.origin.y, frame.size.width, height));
  setAccessibilityLabel(platform::stringWithFormat("%s %s %s", titleLabel_->text().c_str(),
                                                   subtitleLabel_->text().c_str(), plain.c_str()));
}

void GuideSearchResultTableCell::setHighlighted(bool highlighted, bool animated) {
  platform::TableViewCell::setHighlighted(highlighted, animated);
  // The highlight is passed on to the snippet view by hand; before the first fill there is none.
  if (searchResult_) searchResult_->setHighlighted(highlighted);
}

}  // namespace kestroval
