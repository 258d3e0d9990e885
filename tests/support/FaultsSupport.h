// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Shared by the start-up fault tests and the name tests: starting the game
// window on a folder, playing through it and reading what it left on disk.

#include "app/GameWindow.h"
#include "platform/MaskEdit.h"
#include "platform/TextCodec.h"
#include "platform/Timer.h"

#include "DialogDriver.h"
#include "NamedChild.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace faults {

// The first and the last 64 KiB of a file's first `size` bytes: how a huge
// (sparse) file is compared, unread in between.
inline std::pair<QByteArray, QByteArray> HugeFileEnds(QFile &file, qint64 size)
{
    constexpr qint64 kEnd = 64 << 10;
    file.seek(0);
    QByteArray head = file.read(std::min(size, kEnd));
    file.seek(std::max<qint64>(0, size - kEnd));
    return {head, file.read(std::min(size, kEnd))};
}

// What a path is, without following it, with a regular file's bytes or a
// symlink's target: equal descriptions mean the entry was left alone.
inline QByteArray Describe(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    { };
    if (::lstat(name.constData(), &info) != 0)
        return "missing";
    QByteArray kind = "mode " + QByteArray::number(info.st_mode, 8) + ": ";
    if (S_ISLNK(info.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(name.constData(), target, sizeof target);
        return kind + "link to " + QByteArray(target, n > 0 ? n : 0);
    }
    if (S_ISREG(info.st_mode)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return kind + "unreadable";
        // A huge (sparse) file by its size and its two ends.
        constexpr qint64 kWhole = 64 << 20;
        if (file.size() <= kWhole)
            return kind + file.readAll();
        const auto [head, tail] = HugeFileEnds(file, file.size());
        return kind + "size " + QByteArray::number(file.size()) + ", begins " + head + ", ends " + tail;
    }
    return kind;
}

// The name prompt's edit, once the prompt is up.
inline MaskEdit *NameEdit(QWidget *dialog)
{
    const QList<MaskEdit *> edits = dialog->findChildren<MaskEdit *>();
    return edits.isEmpty() ? nullptr : edits.first();
}

// Shows the window and lets the first welcome tick ask for the name; `enter`
// fills the prompt (the prompt is confirmed with OK afterwards).
inline void EnterName(GameWindow &window, const std::function<void(MaskEdit *)> &enter)
{
    namedChild<Timer>(window, "gameTimer")->setEnabled(false);
    window.show();
    dialog_driver::ModalDriver driver;
    driver.WhenModalAppears([&](QWidget *dialog) {
        MaskEdit *edit = NameEdit(dialog);
        if (!edit) {
            ADD_FAILURE() << "the name prompt has no edit";
            return;
        }
        edit->setFocus();
        enter(edit);
        dialog_driver::ClickButton(dialog, QStringLiteral("OK"));
    });
    window.game().tick();
    // The prompt answers through the event loop.
    EXPECT_TRUE(driver.Wait());
    EXPECT_FALSE(window.game().isAskingName());
    namedChild<Timer>(window, "gameTimer")->setEnabled(false);
}

// A won game (every press while the lane is lit) and then a lost one (a
// press once the first tick has darkened the bottom lane).
inline void WinThenLose(Game &game)
{
    game.startNewGame();
    for (qsizetype i = game.lanes().size(); i > 0; --i)
        game.press();
    EXPECT_EQ(game.state(), GameState::Victory);
    game.startNewGame();
    game.tick();
    game.press();
    EXPECT_EQ(game.state(), GameState::Defeat);
}

// A player line as the log holds it: the name, " :> " and the time.
inline bool IsPlayerLine(const QString &line, const QString &name)
{
    static const QRegularExpression time(QStringLiteral("^ :> \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    return line.startsWith(name) && time.match(line.mid(name.size())).hasMatch();
}

}  // namespace faults
