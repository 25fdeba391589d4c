#pragma once
// The platform's text-size setting as a linear factor on font sizes.

namespace vantle {

struct TextScaler {
    double scaleFactor = 1.0;

    double scale(double fontSize) const { return fontSize * scaleFactor; }

    friend bool operator==(const TextScaler&, const TextScaler&) = default;
};

}  // namespace vantle
