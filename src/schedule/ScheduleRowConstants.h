#pragma once
// The measures of a schedule row.
namespace kestroval {

inline constexpr double kScheduleTableCellTitleLeftMargin = 16.0;
inline constexpr double kScheduleTableCellTitleRightMargin = 44.0;
inline constexpr const char* kScheduleTableCellTitleFontFamily = "HelveticaNeue-Medium";
inline constexpr int kScheduleTableCellTitleFontSize = 14;
inline constexpr double kScheduleTableCellMaxHeightAddition = 54.0;
inline constexpr double kScheduleTableCellMidHeightAddition = 42.0;
inline constexpr double kScheduleTableCellMinHeightAddition = 18.0;
// The most a title may grow to.
inline constexpr double kScheduleTableCellTitleMaxHeight = 150.0;

}  // namespace kestroval
