#pragma once
// The workspace's broadcast of shell output: one event per output chunk of any tab, raised
// after the chunk reached the tab's terminal. Listeners attach and detach at any time and
// hear only what is raised while they listen; nothing is kept for later listeners.
//
// An event is [tab id, decoded text] for a tab with a character-set codec, and the empty
// list for a "utf-8" tab, which carries no tab id at all.

#include <QObject>
#include <QStringList>

class TermOutputEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void add(const QStringList& event) { emit written(event); }

signals:
    void written(const QStringList& event);
};
