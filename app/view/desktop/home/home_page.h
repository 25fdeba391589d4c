#pragma once

#include <QWidget>

// The window's content: the frame that the side menu and the pages will fill.
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
