#pragma once
// The program's start, from the database to the first frame, in this order: the data
// folder and the box database, the record adapters, the service client with its record
// services, the old key-value file, the one-time old-data import scheduled for 3 seconds
// later, and the application root with the main window. Each awaited step completes
// before the next begins; a failure ends the start at that step and goes to the
// uncaught-error route. Every box is opened before the service client: when one cannot be
// (another Korvane holds it, the folder cannot be written), a dialog says so and why, and
// the program ends when it is closed, before any page could show the records as absent. Start-up
// also wires the window frame to the settings, the service's notice and the last sync before
// closing.
//
// The adapters come before the service client: its services open their boxes as they are
// registered, and a box is read as it opens, so every adapter must be known by then.

#include <QCoroTask>

#include <memory>

class MyApp;
class OldKeyValueStore;

class StartUp {
public:
    StartUp();
    ~StartUp();

    QCoro::Task<> run();

    // Null until the start reached the window.
    MyApp* root() const { return _root.get(); }

private:
    std::shared_ptr<OldKeyValueStore> _oldData;
    std::unique_ptr<MyApp> _root;
};
