#pragma once
// The host editor's "终端设置" tab: the drop-down of the terminal encodings. It always shows
// the encoding a save would store (the one picked during this opening, else the host's),
// and a pick goes to the form, so it survives a change of tab.

#include <QWidget>

#include <memory>

class AddLogic;

class TermContent : public QWidget {
    Q_OBJECT
public:
    explicit TermContent(QWidget* parent = nullptr);

private:
    std::shared_ptr<AddLogic> _logic;
};
