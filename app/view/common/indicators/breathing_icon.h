#pragma once
// An icon that breathes: while its flag is set it pulses from its resting colour (fully
// transparent) to opaque green and back, one second each way, over and over; otherwise it
// rests in its resting colour. The status row uses it as the port-forward indicator.

#include "view/common/icons/app_icons.h"
#include "view/common/theme/named_colors.h"

#include <QVariantAnimation>
#include <QWidget>

struct BreathingIconSettings {
    bool breathing = false;
    QColor restingColor;
    QColor pulseColor = NamedColors::green;
    int size = 16;
    AppIcon icon = AppIcon::Info;
};

class BreathingIcon : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHalfBreathMilliseconds = 1000;

    explicit BreathingIcon(BreathingIconSettings settings, QWidget* parent = nullptr);

    const BreathingIconSettings& settings() const { return _settings; }
    // New settings: a set flag (re)starts the breathing, a clear flag stops it.
    void setSettings(BreathingIconSettings settings);

    // The colour the icon is drawn in now.
    QColor currentColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BreathingIconSettings _settings;
    QVariantAnimation _animation;
};
