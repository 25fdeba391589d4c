#pragma once
// A page that a later part of the program builds: the page background with its title at
// the top left, so that the frame around it can be seen and tested. Each stub page is a
// class of its own so that routes and tests can tell them apart; their replacements keep
// the class names and the constructors without arguments.

#include <QWidget>

class StubPage : public QWidget {
    Q_OBJECT
public:
    // An opaque page paints the page background; a page shown inside a panel does not.
    explicit StubPage(const QString& title, bool opaque = true, QWidget* parent = nullptr);

    const QString& title() const { return _title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _title;
    bool _opaque;
};
