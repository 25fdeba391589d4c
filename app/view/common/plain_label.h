#pragma once
// A label for text that comes from outside the program: the service, a stored record, the
// server or the terminal. A QLabel takes text that looks like markup for rich text by
// itself, which would let such text lay out links, images and fake buttons in the page;
// this one always shows the characters. A tooltip has no text format of its own: Qt takes it
// for rich text whenever it looks like markup, so outside text goes through plainToolTip.

#include <QString>

class QLabel;
class QWidget;

QLabel* plainLabel(const QString& text, QWidget* parent);

// A tooltip that shows the text's characters as they are (markup included) and its line
// breaks; the empty text stays empty, which is no tooltip.
QString plainToolTip(const QString& text);
