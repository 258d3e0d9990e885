// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The game window's dialogs: the settings dialog and the help window, its
// own (made when first opened) or others put in their place, and the
// results window of the results file in use. Each opens window-modal over
// the game window and returns at once; closed() says when one has closed.

#include <QObject>
#include <QtGlobal>

#include <memory>

class GameFiles;
class HelpWindow;
class QDialog;
class QWidget;
class ResultsFile;
class ResultsWindow;
class SettingsDialog;

class GameDialogs : public QObject
{
    Q_OBJECT
public:
    GameDialogs(QWidget &window, GameFiles &files);
    ~GameDialogs() override;

    // Other dialogs to open instead of the window's own settings dialog and
    // help window.
    void setDialogs(QDialog *settingsDialog, QDialog *helpWindow);
    // The results the results window reads; none by default.
    void setResults(ResultsFile *results);
    bool hasResults() const { return m_results != nullptr; }

    // The settings dialog shows the game's values at once and the file's,
    // which another copy of the program may have changed, as soon as the
    // file thread has read them.
    void openSettings(qint32 laneCount, qint32 baseInterval);
    void openHelp();
    // Nothing without results.
    void openResults();

signals:
    // The player applied these values in the window's own settings dialog.
    void settingsApplied(qint32 laneCount, qint32 baseInterval);
    // One of the dialogs has closed.
    void closed();

private:
    void open(QDialog *dialog);

    QWidget &m_window;
    GameFiles &m_files;
    QDialog *m_settingsDialog = nullptr;
    QDialog *m_helpWindow = nullptr;
    std::unique_ptr<SettingsDialog> m_ownSettingsDialog;
    std::unique_ptr<HelpWindow> m_ownHelpWindow;
    std::unique_ptr<ResultsWindow> m_resultsWindow;
    ResultsFile *m_results = nullptr;
};
