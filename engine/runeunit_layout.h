// Fixed places of the main window's controls, in pixels.
#pragma once

namespace layout {
inline constexpr int kPageWidth = 400;        // the page control, unless its tabs need more
inline constexpr int kFirstSheetHeight = 133;  // the first tab's sheet
inline constexpr int kPanelLeft = 6;           // the mode panels, left on the first tab
inline constexpr int kPanelTop = 2;
inline constexpr int kPanelWidth = 210;
inline constexpr int kPanelHeight = 106;
inline constexpr int kColumnLeft = 224;        // mode list and buttons, right on the first tab
inline constexpr int kInstructTop = 110;
inline constexpr int kSliderHeight = 28;
}  // namespace layout
