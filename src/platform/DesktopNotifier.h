// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A notification on the desktop, through the freedesktop notification
// service on the session bus (org.freedesktop.Notifications, which GNOME's
// shell, KDE's Plasma and the small notification daemons all offer).
//
// Nothing waits for it: connecting to the bus (a blocking call, which a
// bus that accepts and never answers would stretch to D-Bus's own 25 s) and
// the call itself run on a thread of the notifier's own, and the answer
// comes back as a signal. Where there is no session bus or no service on
// it, the notification is simply not shown: the game goes on, and the
// reason is said once in the "migunok.desktop" log.

#include <QObject>
#include <QString>

class QThread;

class DesktopNotifier : public QObject
{
    Q_OBJECT
public:
    // `appName` and `iconName` name the program to the service; `desktopEntry`
    // ties the notification to the program's menu entry (its file's name
    // without ".desktop").
    DesktopNotifier(const QString &appName, const QString &iconName, const QString &desktopEntry,
                    QObject *parent = nullptr);
    // Waits a moment at most for the notifier's thread: a bus that hangs
    // keeps no program from ending.
    ~DesktopNotifier() override;

    // Queues one notification and returns at once.
    void notify(const QString &summary, const QString &body);

signals:
    // The service took the notification; `id` is the number it gave it.
    void delivered(uint id);
    // It could not be shown, and why (no bus, no service, the service's error).
    void notDelivered(const QString &reason);

private:
    class Sender;

    QThread *m_thread;
    Sender *m_sender;  // lives on m_thread
};
