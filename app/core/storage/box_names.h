#pragma once
// The name of every box, for the store that owns it and for every other reader (the cloud
// backup, the old-data import). VeskHelper lower-cases names, so two spellings of one box
// ("noteGroups" and "note_groups") open two different files: name a box only from here.

#include <QString>

inline const QString kHostsBox = QStringLiteral("hosts");
inline const QString kGroupsBox = QStringLiteral("groups");
inline const QString kCertificatesBox = QStringLiteral("certificates");
inline const QString kCommandsBox = QStringLiteral("commands");
inline const QString kCommandGroupsBox = QStringLiteral("commandGroups");
inline const QString kNotesBox = QStringLiteral("notes");
inline const QString kNoteGroupsBox = QStringLiteral("note_groups");
inline const QString kForwardsBox = QStringLiteral("forwards");
inline const QString kHighlightsBox = QStringLiteral("highlights");
inline const QString kConfigsBox = QStringLiteral("configs");
inline const QString kUserBox = QStringLiteral("user");
inline const QString kActiveStatusBox = QStringLiteral("activeStatus");
