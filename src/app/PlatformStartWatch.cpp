// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/PlatformStartWatch.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

// Holds Qt's messages from the constructor to the destructor of the watch, in state shared by the
// whole process. A fatal message ends the program at once with a plain line; otherwise the
// destructor puts the earlier handler back and replays the held messages in order.
struct HeldMessage
{
    QtMsgType type;
    // A copy, as the context's pointer need not outlive the handler's call.
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
QList<HeldMessage> heldMessages;

QByteArray environmentValue(const char *name)
{
    const QByteArray value = qgetenv(name);
    // Unset and empty read the same.
    return value.isEmpty() ? QByteArray("не задан") : value;
}

void watchPlatformStart(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr,
                     "migunok: нет дисплея, на котором можно открыть окно игры (DISPLAY %s, WAYLAND_DISPLAY %s); "
                     "выгрузке результатов (--export-results) дисплей не нужен\n",
                     environmentValue("DISPLAY").constData(), environmentValue("WAYLAND_DISPLAY").constData());
        // Needed before _Exit(), which runs no destructors, so the held messages are never
        // replayed on this path.
        std::fflush(stderr);
        std::_Exit(1);
    }
    // Every platform plugin says why in its own words and categories (X11's
    // under qt.qpa.xcb, Wayland's as a plain warning): all is held.
    heldMessages.append({type, QByteArray(context.category ? context.category : "default"), text});
}

}  // namespace

PlatformStartWatch::PlatformStartWatch()
{
    previousHandler = qInstallMessageHandler(watchPlatformStart);
}

PlatformStartWatch::~PlatformStartWatch()
{
    // Restored before the replay, so that nothing is added to the list while it is walked.
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage &message : std::as_const(heldMessages)) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        previousHandler(message.type, context, message.text);
    }
    heldMessages.clear();
}
