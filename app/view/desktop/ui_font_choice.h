#pragma once
// The UI font family that the setting "font_family" names. Its choices are named "<id>.<family>":
// "1.默认" (the default, "Alibaba"), "2.Alibaba", then one per installed family.

#include "core/model/records/config_item.h"

#include <QString>

// The family of the chosen option: the text between the first and the second "." of its
// name, with "默认" meaning "Alibaba". A choice that names no option, or an option name
// without a ".", fails with std::runtime_error.
QString uiFontFamilyOf(const ConfigItem& fontFamily);
