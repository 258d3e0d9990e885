// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/GameFiles.h"

#include "files/TextFileStore.h"

#include <QDir>

// Touched by the jobs only, one after another on the file thread.
struct GameFiles::State
{
    // Queues the reading and writing of the settings file and the log on the file worker. start()
    // comes first: its job picks the folder and fills the shared State that the later jobs use,
    // and its callback copies the folder to m_folder, from which the paths given to the worker are
    // built. Results travel from a job to its callback in a shared object that the job fills and
    // the callback reads.
    QString folder;
    // Filled by the start-up job; its `writable` flag later decides whether readCurrentSettings()
    // reads the file at all.
    SettingsFile settings;
};

// Each job holds its own share of the state, so a job still queued can run after this object is
// gone.
GameFiles::GameFiles(FileWorker &worker, const QString &title)
    : m_worker(worker), m_title(title), m_state(std::make_shared<State>())
{ }

void GameFiles::start(std::function<QString()> chooseFolder, QObject *context, std::function<void(const Start &)> done)
{
    auto found = std::make_shared<Start>();
    const QString title = m_title;
    auto job = [state = m_state, chooseFolder = std::move(chooseFolder), title, found]() -> FileResult {
        // Chosen once: a retry after a held lock reads the same folder.
        if (state->folder.isEmpty())
            state->folder = chooseFolder();
        found->folder = state->folder;
        if (const FileResult rebuilt = rebuildSettingsFile(state->settings, state->folder, title); !rebuilt)
            return rebuilt;
        // Only a retryable failure to create the log stops the job here. With any other the start
        // goes on, and the settings already read are still used.
        if (const FileResult created = createFileIfMissing(FilePlace {state->folder, kHistoryFileName});
            created.isRetryable())
            return created;
        found->settingsRead = state->settings.writable ? FileResult() : state->settings.unreadReason;
        found->values = settingsValues(state->settings.lines);
        return {};
    };
    m_worker.submit(
        QString(), std::move(job), context,
        [this, found, done = std::move(done)](const FileResult &result) {
            // Given up with the lock still held: the run plays with the
            // defaults, and the settings file, read by no one, stays as it is.
            if (result.isRetryable()) {
                found->values = SettingsValues();
                found->settingsRead = result;
            }
            m_folder = found->folder;
            done(*found);
        },
        FileWorker::Report::Never);
}

void GameFiles::start(const QString &folder, QObject *context, std::function<void(const Start &)> done)
{
    start([folder] { return folder; }, context, std::move(done));
}

void GameFiles::logLine(const QString &line)
{
    // The folder is looked up when the job runs, not when it is queued, so a line queued straight
    // after start() still goes to the folder start-up chose.
    m_worker.submit(logPath(), [state = m_state, line] {
        return appendLine(FilePlace {state->folder, kHistoryFileName}, line);
    });
}

void GameFiles::saveSettings(qint32 laneCount, qint32 baseInterval)
{
    m_worker.submit(
        settingsPath(),
        [state = m_state, laneCount, baseInterval] { return storeSettings(state->settings, laneCount, baseInterval); },
        nullptr, {}, FileWorker::Report::Failure);
}

void GameFiles::readCurrentSettings(QObject *context, std::function<void(std::optional<SettingsValues>)> done)
{
    // Stays empty unless the read succeeds, so `done` gets nothing both after a failure and when
    // the file was ruled out at start-up.
    auto values = std::make_shared<std::optional<SettingsValues>>();
    m_worker.submit(
        settingsPath(),
        [state = m_state, values]() -> FileResult {
            if (!state->settings.writable)
                return {};
            // Read into a separate value: the lines that start-up kept in the state, which
            // saveSettings() works from, are not touched.
            SettingsValues read;
            const FileResult result = readSettingsFile(FilePlace {state->folder, kSettingsFileName}, read);
            if (result)
                *values = read;
            return result;
        },
        context, [values, done = std::move(done)](const FileResult &) { done(*values); }, FileWorker::Report::Never);
}

QString GameFiles::settingsPath() const
{
    return FilePlace {m_folder, kSettingsFileName}.path();
}

QString GameFiles::logPath() const
{
    return FilePlace {m_folder, kHistoryFileName}.path();
}

QString writeFailureText(const QString &path, const FileResult &result, int dropped)
{
    // Both texts go in with one arg() call. With two calls in a row, a "%2" inside the path would
    // be taken for the place of the error text.
    QString text = QStringLiteral("Не удалось записать файл \"%1\": %2.")
                       .arg(QDir::toNativeSeparators(path), result.errorString());
    // One lost write gives just the sentence above; 3 add a second line with the number 3.
    if (dropped > 1)
        text += QStringLiteral("\nНе записано: %1.").arg(dropped);
    return text;
}

// Each file's own count goes in as `dropped`, while the one `result` explains them all. An empty
// list gives an empty text.
QString writeFailureText(const FileResult &result, const QList<GivenUp> &givenUp)
{
    QStringList paragraphs;
    for (const GivenUp &item : givenUp)
        paragraphs.append(writeFailureText(item.path, result, item.count));
    return paragraphs.join(u'\n');
}
