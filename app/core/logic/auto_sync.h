#pragma once
// The cloud auto-sync trigger that the stores call, without waiting, after an add or
// update that should reach the backup. What it does (read the sync settings, upload the
// backup) belongs to the service API, which installs it; until then a call does nothing.

#include <QCoroTask>

#include <functional>

using AutoSyncRoutine = std::function<QCoro::Task<>()>;

// Replaces the routine that autoSyncCloud starts; an empty one makes it do nothing.
void setAutoSyncRoutine(AutoSyncRoutine routine);

// Starts the installed routine and returns at once; a failure of the routine goes to the
// uncaught-error route.
void autoSyncCloud();
