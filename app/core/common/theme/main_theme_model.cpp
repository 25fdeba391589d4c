/*
 * Holds the one theme mode, dark until something sets it.
 */
#include "core/common/theme/main_theme_model.h"

Observable<int>& mainThemeModel() {
    static Observable<int> model(kDarkThemeModel);
    return model;
}
