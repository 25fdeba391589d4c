#pragma once
// The toolkit's own texts (the file pickers, the context menus of text fields, the standard
// buttons) in the desktop's language: Qt's catalogue for the system locale, from the folder
// of translations Qt was installed with (Debian's qt6-translations-l10n). Where that
// language has no catalogue they stay in English.

class QCoreApplication;

// Loads the catalogue of QLocale::system() into `application`; false when there is none.
bool installToolkitTranslations(QCoreApplication& application);
