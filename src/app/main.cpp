// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/AppController.h"
#include "app/CommandLine.h"
#include "app/PlatformStartWatch.h"
#include "files/DataFolder.h"
#include "files/LockedFolder.h"
#include "files/TextHelpers.h"
#include "platform/ApplicationIcon.h"
#include "platform/MessageBox.h"
#include "platform/PlatformChoice.h"
#include "platform/QtTranslation.h"
#include "platform/RandomSource.h"
#include "platform/TextCodec.h"
#include "platform/Utf8Locale.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// The folder the game keeps its files in, as start-up chooses it; looked at
// only, never made.
DataFolderFacts dataFolderFacts()
{
    return currentDataFolderFacts(appDir(), kSettingsFileName, QStringLiteral(MIGUNOK_INSTALLED_FOLDER),
                                  QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

// What the command line asks for, other than the game: done without a
// display and without a window.
int obeyCommandLine(const CommandLine &line, char *programName)
{
    switch (line.action()) {
    case CommandLine::Action::ShowHelp:
    case CommandLine::Action::ShowVersion: std::fputs(line.text().toUtf8().constData(), stdout); return 0;
    case CommandLine::Action::Refuse:
        std::fputs(line.text().toUtf8().constData(), stderr);
        return CommandLine::kUsageError;
    case CommandLine::Action::Export: {
        int coreArgc = 1;
        char *coreArgv[] = {programName, nullptr};
        const QCoreApplication core(coreArgc, coreArgv);
        return exportResults(line.table(), chooseDataFolder(dataFolderFacts()).folder, stdout, stderr);
    }
    case CommandLine::Action::Play: break;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    // The name makes the installed copy's data folder ~/.local/share/migunok;
    // the desktop file name ties the windows to the menu entry and its icon.
    QCoreApplication::setApplicationName(QStringLiteral("migunok"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MIGUNOK_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(MIGUNOK_APP_ID));

    // Read before any application object, so that what needs no display
    // never asks for one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine line = CommandLine::parse(arguments);
    if (line.action() != CommandLine::Action::Play)
        return obeyCommandLine(line, argc > 0 ? argv[0] : nullptr);

    // Qt sees the program's name, its own options as they were typed, and
    // the platform this desktop is best played on where neither Qt nor the
    // player chose one.
    const QByteArray platform = line.choosesPlatform() ? QByteArray() : preferredPlatform(currentSessionFacts());
    char platformOption[] = "-platform";
    std::vector<char *> qtArgv;
    if (argc > 0)
        qtArgv.push_back(argv[0]);
    if (argc > 0 && !platform.isEmpty()) {
        qtArgv.push_back(platformOption);
        qtArgv.push_back(const_cast<char *>(platform.constData()));
    }
    for (const qsizetype position : line.qtArguments())
        qtArgv.push_back(argv[position]);
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArgv.size()) - 1;
    std::optional<PlatformStartWatch> watch(std::in_place);
    QApplication app(qtArgc, qtArgv.data());
    watch.reset();
    // Before any window: Qt's own buttons and menus in Russian too.
    installQtRussian(app);
    // Every window, dialogs and message boxes included, shows the game's icon.
    QGuiApplication::setWindowIcon(applicationIcon(QStringLiteral(MIGUNOK_APP_ID)));
    // After the application object, which sets the locale from the
    // environment, and before the first window gets its title.
    useUtf8CharacterType();

    sharedRandom().reseedFromSystem();
    if (!cp1251Available()) {
        const QString message = QStringLiteral("В этой сборке Qt нет кодировки windows-1251 (Qt собран без ICU): "
                                               "файлы настроек и истории нельзя записать правильно.");
        std::fprintf(stderr, "%s\n", qPrintable(message));
        // The box answers through the event loop; the program ends once it is closed.
        app.setQuitOnLastWindowClosed(false);
        QObject::connect(showMessageBox(QString(), message), &QDialog::finished, &app,
                         [] { QCoreApplication::exit(1); });
        return app.exec();
    }

#ifdef MIGUNOK_CHECK_FILE_THREAD
    setFileThreadCheck(true);
#endif
    // The run ends when the controller says so, not when a window closes:
    // between the game window and the fade no window is up for a moment.
    app.setQuitOnLastWindowClosed(false);

    // Looked at and made on the file thread, once the picture is up.
    const auto chooseFolder = [] { return prepareDataFolder(dataFolderFacts()); };
    AppController controller(chooseFolder, sharedRandom());
    QObject::connect(&controller, &AppController::finished, &app, &QCoreApplication::exit);
    controller.start();
    const int status = app.exec();
    // A write stuck in the kernel (a hung network folder) would keep the
    // process alive for as long as the kernel holds it: what it was has been
    // said, so the program ends without waiting for the file thread.
    if (controller.worker().isAbandoned()) {
        std::fflush(stderr);
        std::_Exit(status);
    }
    return status;
}
