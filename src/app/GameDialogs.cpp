// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/GameDialogs.h"

#include "dialogs/HelpWindow.h"
#include "dialogs/ResultsWindow.h"
#include "settings/GameFiles.h"
#include "settings/SettingsDialog.h"

// Opens the game window's dialogs, making each on first use and keeping it for later openings. The
// raw pointers say which settings and help dialogs are in use, while the unique_ptrs own just
// those made here, so dialogs put in from outside must outlive their use. Every opening ends in
// open(), which ties the dialog's finish to closed().
GameDialogs::GameDialogs(QWidget &window, GameFiles &files) : m_window(window), m_files(files) { }

// Defined here, where the dialog classes are complete, as the unique_ptr members need to delete
// them.
GameDialogs::~GameDialogs() = default;

void GameDialogs::setDialogs(QDialog *settingsDialog, QDialog *helpWindow)
{
    // Null brings back the window's own dialog, made anew at the next opening.
    m_settingsDialog = settingsDialog;
    m_helpWindow = helpWindow;
}

void GameDialogs::setResults(ResultsFile *results)
{
    m_results = results;
    // A window made for another file reads that one.
    m_resultsWindow.reset();
}

void GameDialogs::openSettings(qint32 laneCount, qint32 baseInterval)
{
    if (!m_settingsDialog) {
        m_ownSettingsDialog = std::make_unique<SettingsDialog>(&m_window);
        connect(m_ownSettingsDialog.get(), &SettingsDialog::settingsApplied, this, &GameDialogs::settingsApplied);
        m_settingsDialog = m_ownSettingsDialog.get();
    }
    // An own dialog may still exist after another was put in its place; only the own one in use is
    // given values.
    if (SettingsDialog *dialog = m_ownSettingsDialog.get(); dialog && m_settingsDialog == dialog) {
        dialog->setValues(laneCount, baseInterval);
        open(m_settingsDialog);
        // The reading answers later, so it carries the number of the opening it was asked for.
        // Without values the game's own stay shown.
        m_files.readCurrentSettings(dialog,
                                    [dialog, opening = dialog->opening()](std::optional<SettingsValues> values) {
                                        if (values)
                                            dialog->showFileValues(values->laneCount, values->baseInterval, opening);
                                    });
        return;
    }
    open(m_settingsDialog);
}

void GameDialogs::openHelp()
{
    if (!m_helpWindow) {
        m_ownHelpWindow = std::make_unique<HelpWindow>(&m_window);
        m_helpWindow = m_ownHelpWindow.get();
    }
    open(m_helpWindow);
}

void GameDialogs::openResults()
{
    if (!m_results)
        return;
    if (!m_resultsWindow)
        m_resultsWindow = std::make_unique<ResultsWindow>(*m_results, &m_window);
    open(m_resultsWindow.get());
}

void GameDialogs::open(QDialog *dialog)
{
    if (!dialog)
        return;
    // A dialog is opened many times; without the unique connection closed() would be sent once
    // more for each earlier opening.
    connect(dialog, &QDialog::finished, this, &GameDialogs::closed, Qt::UniqueConnection);
    dialog->open();
}
