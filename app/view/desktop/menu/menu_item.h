#pragma once
// One item of the side menu: icon and label in a row, tinted while selected or under the
// pointer (the tint fades over 200 ms), drawn in the primary colour with a bold label while
// selected, with a small orange "BETA" tag when it has the badge. A press emits tapped().

#include "core/menu/menu_state.h"
#include "view/common/icons/app_icons.h"

#include <QVariantAnimation>
#include <QWidget>

#include <memory>

struct MenuEntry {
    QString labelKey;  // looked up in the translation table
    QString key;
    AppIcon icon;
    bool isRoute;
    bool beta;
};

class MenuItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 44;
    static constexpr int kTintMilliseconds = 200;

    MenuItem(MenuEntry entry, std::shared_ptr<MenuState> state, QWidget* parent = nullptr);

    const MenuEntry& entry() const { return _entry; }
    QString label() const;
    bool isSelected() const;
    bool isHighlighted() const;

    QSize sizeHint() const override;

signals:
    void tapped(const QString& key);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followState();

    MenuEntry _entry;
    std::shared_ptr<MenuState> _state;
    double _tintShare;  // 0..1 of the full tint
    double _tintTarget;
    QVariantAnimation _tint;
};
