#pragma once
// The pieces the host editor's tabs build their forms from. A field binds to an observable
// text of the form rather than holding the value, so what was typed outlives the widget.

#include "core/common/observable.h"

#include <QString>

class QComboBox;
class QPushButton;
class QLabel;
class QLineEdit;
class QWidget;

// A tab's heading.
QLabel* formHeading(const QString& text, QWidget* parent);

// A caption over `field`, in one widget.
QWidget* labelled(const QString& label, QWidget* field, QWidget* parent);

// Every edit goes straight to `text`.
void bindText(QLineEdit* edit, Observable<QString>& text);

// A captioned line field bound to `text`; the field is named `name`.
QWidget* textField(const QString& name, const QString& label, const QString& hint,
                   Observable<QString>& text, QWidget* parent);

// A drop-down named `name` that shows `hint` while nothing is chosen.
QComboBox* dropDown(const QString& name, const QString& hint);

// Chooses the entry whose value is `value`, or none.
void selectValue(QComboBox* box, const QString& value);

// Draws an entry of an editor dialog's side menu as chosen or not: the chosen one in the
// primary colour (filled with it in the dark theme).
void markMenuEntry(QPushButton* entry, bool selected);
