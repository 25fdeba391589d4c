#pragma once
// The mouse reporting a host has asked for: which events it wants (DEC private modes 9 and
// 1000 to 1003) and how the reports are encoded (modes 1005, 1006 and 1015).

namespace vantle {

enum class MouseMode {
    none,              // no reporting
    clickOnly,         // mode 9: presses of the left and right button
    upDownScroll,      // modes 1000 and 1001: presses, releases and the wheel
    upDownScrollDrag,  // mode 1002: the same, since the view reports no motion
    upDownScrollMove,  // mode 1003: the same, since the view reports no motion
};

enum class MouseReportMode {
    normal,  // ESC [ M and three characters, coordinates up to 223
    utf,     // mode 1005: the same, coordinates up to 2015
    sgr,     // mode 1006: ESC [ < code ; x ; y M or m
    urxvt,   // mode 1015: ESC [ code ; x ; y M
};

}  // namespace vantle
