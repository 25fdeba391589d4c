#pragma once
// A card of the settings page: its title in 18 px bold, a 10 px gap, then its content, on
// the page background a little darker (light theme) or lighter (dark theme), flat.

#include <QWidget>

class SectionCard : public QWidget {
    Q_OBJECT
public:
    // Takes `content`.
    SectionCard(const QString& title, QWidget* content, QWidget* parent = nullptr);

    static QColor cardColor();

protected:
    void paintEvent(QPaintEvent* event) override;
};
