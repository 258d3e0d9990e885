// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QCoreApplication;

// Qt's own texts (the standard buttons, the file dialog, an edit's context
// menu) in Russian, the program's one language, whatever the locale says:
// Qt's Russian translation, qtbase_ru, from the folder Qt's translations
// are installed in (Debian's qt6-translations-l10n), for the application's
// lifetime. The program's own texts are not Qt's and are never translated.
// False, and nothing changed, where the translation is not there.
bool installQtRussian(QCoreApplication &application);
