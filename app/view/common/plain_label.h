#pragma once
// A label for text that comes from outside the program: the service, a stored record, the
// server or the terminal. A QLabel takes text that looks like markup for rich text by
// itself, which would let such text lay out links, images and fake buttons in the page;
// this one always shows the characters.

#include <QString>

class QLabel;
class QWidget;

QLabel* plainLabel(const QString& text, QWidget* parent);
