// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcDesktop, "migunok.desktop")

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The service answers at once when it is there; a notification that comes
// this late is no longer news.
constexpr int kCallTimeoutMs = 10000;
// How long the notifier's end waits for its thread, which is idle but for a
// blocking connection to a bus.
constexpr std::chrono::milliseconds kLeaveAfter {200};

// Where the session bus is, read anew for each notifier: the D-Bus library
// keeps the first address it read for the process. Where the environment
// names none, the bus is where systemd's user session puts it; D-Bus's own
// last resort, launching a bus for the X display, is not taken.
QString sessionBusAddress()
{
    const QString named = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!named.isEmpty())
        return named;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists())
        return QStringLiteral("unix:path=") + runtime + QStringLiteral("/bus");
    return QString();
}

}  // namespace

// Everything in it is touched on the notifier's thread only; what it finds
// goes back to the notifier through queued calls, and to nothing once the
// notifier is gone.
class DesktopNotifier::Sender : public QObject
{
public:
    Sender(DesktopNotifier *owner, QString appName, QString iconName, QString desktopEntry)
        : m_owner(owner),
          // A connection of the notifier's own, made on its thread: Qt's
          // shared session bus connection is made, blocking, by whichever
          // thread asks for it first.
          m_connectionName(QStringLiteral("migunok-notifications-%1").arg(quintptr(owner))),
          m_appName(std::move(appName)),
          m_iconName(std::move(iconName)),
          m_desktopEntry(std::move(desktopEntry))
    { }

    ~Sender() override
    {
        if (m_connected)
            QDBusConnection::disconnectFromBus(m_connectionName);
    }

    void send(const QString &summary, const QString &body)
    {
        if (!m_connected) {
            const QString address = sessionBusAddress();
            if (address.isEmpty()) {
                tellNotDelivered(QStringLiteral("no session bus: DBUS_SESSION_BUS_ADDRESS is not set"));
                return;
            }
            const QDBusConnection bus = QDBusConnection::connectToBus(address, m_connectionName);
            if (!bus.isConnected()) {
                const QString reason = QStringLiteral("no session bus: %1").arg(bus.lastError().message());
                QDBusConnection::disconnectFromBus(m_connectionName);
                tellNotDelivered(reason);
                return;
            }
            m_connected = true;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
        QVariantMap hints;
        hints.insert(QStringLiteral("desktop-entry"), m_desktopEntry);
        // Neither replaces an earlier one (id 0) nor offers actions; the
        // service keeps it for as long as it keeps its own (-1).
        call << m_appName << uint(0) << m_iconName << summary << body << QStringList() << hints << int(-1);
        // Not activated: a desktop without a notification service gets no
        // daemon started for the game's sake.
        call.setAutoStartService(false);
        const QDBusPendingCall pending = QDBusConnection(m_connectionName).asyncCall(call, kCallTimeoutMs);
        auto *watcher = new QDBusPendingCallWatcher(pending, this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
            watcher->deleteLater();
            const QDBusPendingReply<uint> reply = *watcher;
            if (reply.isError()) {
                tellNotDelivered(reply.error().message());
                return;
            }
            const uint id = reply.value();
            report([id](DesktopNotifier *owner) { emit owner->delivered(id); });
        });
    }

private:
    void tellNotDelivered(const QString &reason)
    {
        // Said once a run in the log; every notification's fate goes up.
        if (!m_told) {
            m_told = true;
            qCInfo(lcDesktop, "No desktop notification shown: %s", qPrintable(reason));
        }
        report([reason](DesktopNotifier *owner) { emit owner->notDelivered(reason); });
    }

    template<typename Call>
    void report(Call call)
    {
        // Run on the application's thread, where the notifier lives and may
        // be gone by then.
        if (!QCoreApplication::instance())
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [owner = m_owner, call] {
                if (owner)
                    call(owner.data());
            },
            Qt::QueuedConnection);
    }

    QPointer<DesktopNotifier> m_owner;
    const QString m_connectionName;
    QString m_appName;
    QString m_iconName;
    QString m_desktopEntry;
    bool m_connected = false;
    bool m_told = false;
};

DesktopNotifier::DesktopNotifier(const QString &appName, const QString &iconName, const QString &desktopEntry,
                                 QObject *parent)
    : QObject(parent), m_thread(new QThread), m_sender(new Sender(this, appName, iconName, desktopEntry))
{
    m_thread->setObjectName(QStringLiteral("notifications"));
    m_sender->moveToThread(m_thread);
    m_thread->start();
}

DesktopNotifier::~DesktopNotifier()
{
    m_thread->quit();
    // At once, unless a connection to a bus that does not answer still holds
    // the thread: then it is left to end by itself, or with the process.
    if (!m_thread->wait(kLeaveAfter))
        return;
    delete m_sender;
    delete m_thread;
}

void DesktopNotifier::notify(const QString &summary, const QString &body)
{
    QMetaObject::invokeMethod(
        m_sender, [sender = m_sender, summary, body] { sender->send(summary, body); }, Qt::QueuedConnection);
}
