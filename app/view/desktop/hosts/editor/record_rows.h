#pragma once
// What the groups and keys tabs share: a header with the heading and an add button, and a
// scrolling list of rows, each a title (and a line below it), an edit and a delete button.

#include <QString>

class QHBoxLayout;
class QLayout;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The heading on the left and `addButton` (given the plus icon) on the right.
QHBoxLayout* recordHeader(const QString& heading, QToolButton* addButton, QWidget* parent);

// A scrolling list whose rows go into `rows`, above a stretch.
QWidget* recordList(QVBoxLayout* rows, QWidget* parent);

// Lets what lies under a scroll area show through it, once its widget is set.
void showThrough(QScrollArea* scroll);

// Deletes the rows of `rows`, keeping its stretch.
void clearRows(QVBoxLayout* rows);

struct RecordRow {
    QWidget* widget;
    QHBoxLayout* layout;
    QToolButton* edit;
    QToolButton* remove;
};

// A row named `name` with the property "recordId"; `subtitle` is left out when empty.
RecordRow recordRow(const QString& name, const QString& id, const QString& title,
                    const QString& subtitle, QWidget* parent);
