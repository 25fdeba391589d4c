#pragma once
// The theme mode the whole window follows: 1 selects the dark theme, any other value (the
// settings write 2) the light theme. Views that draw theme colours rebuild when it changes.

#include "core/common/observable.h"

inline constexpr int kDarkThemeModel = 1;
inline constexpr int kLightThemeModel = 2;

Observable<int>& mainThemeModel();

inline bool isDarkThemeModel() {
    return mainThemeModel().get() == kDarkThemeModel;
}
