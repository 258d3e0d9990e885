// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The desktop notification on a real, private session bus: a stand-in for
// the notification service takes it with everything a desktop shows; with
// no service, or no bus at all, nothing fails and nothing waits.

#include "platform/DesktopNotifier.h"

#include "TempDir.h"
#include "WaitUntil.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// dbus-daemon with a session bus of its own, for the length of a test.
class PrivateBus
{
public:
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        if (!m_daemon.waitForStarted(HangMs(10000)))
            return;
        WaitUntil([&] { return m_daemon.canReadLine(); }, HangMs(10000));
        m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    }
    ~PrivateBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished(HangMs(10000));
    }
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

// The notification service as GNOME's and KDE's answer it: Notify returns a
// new number. It answers on the bus's own thread; what it saw is read under
// the lock. A reply can be held back until release().
class StandInService : public QDBusVirtualObject
{
public:
    explicit StandInService(const QString &address, bool holdReplies = false)
        : m_bus(QDBusConnection::connectToBus(address, QStringLiteral("stand-in"))), m_hold(holdReplies)
    {
        m_bus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), this);
        m_registered = m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~StandInService() override
    {
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
    }

    bool registered() const { return m_registered; }
    QList<QVariantList> calls()
    {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }
    void release()
    {
        const std::lock_guard lock(m_mutex);
        for (const QDBusMessage &reply : std::as_const(m_held))
            m_bus.send(reply);
        m_held.clear();
    }

    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.Notifications")
            || message.member() != QLatin1String("Notify"))
            return false;
        const std::lock_guard lock(m_mutex);
        m_calls.append(message.arguments());
        const QDBusMessage reply = message.createReply(QVariant::fromValue(uint(41 + m_calls.size())));
        if (m_hold) {
            message.setDelayedReply(true);
            m_held.append(reply);
        } else {
            connection.send(reply);
        }
        return true;
    }

private:
    QDBusConnection m_bus;
    bool m_hold;
    bool m_registered = false;
    std::mutex m_mutex;
    QList<QVariantList> m_calls;
    QList<QDBusMessage> m_held;
};

// Each notifier reads the session bus's address when it first connects.
// Where none is named, it looks for systemd's socket in XDG_RUNTIME_DIR.
class SessionAddress
{
public:
    explicit SessionAddress(const QString &address, const QString &runtimeFolder = QString())
        : m_address(qgetenv("DBUS_SESSION_BUS_ADDRESS")), m_runtime(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtimeFolder.toUtf8());
    }
    ~SessionAddress()
    {
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address);
        qputenv("XDG_RUNTIME_DIR", m_runtime);
    }

private:
    QByteArray m_address;
    QByteArray m_runtime;
};

TEST(DesktopNotifier, TheServiceGetsTheNotificationWithTheProgramsNameAndEntry)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    StandInService service(bus.address());
    ASSERT_TRUE(service.registered());
    const SessionAddress session(bus.address());
    DesktopNotifier notifier(QStringLiteral("Мигунок"), QStringLiteral("io.example.Game"),
                             QStringLiteral("io.example.Game"));
    QSignalSpy delivered(&notifier, &DesktopNotifier::delivered);
    QSignalSpy notDelivered(&notifier, &DesktopNotifier::notDelivered);

    notifier.notify(QStringLiteral("Новый рекорд!"), QStringLiteral("5 полос"));
    ASSERT_TRUE(WaitUntil([&] { return !delivered.isEmpty() || !notDelivered.isEmpty(); }));
    ASSERT_TRUE(notDelivered.isEmpty()) << notDelivered[0][0].toString().toStdString();
    EXPECT_EQ(delivered[0][0].toUInt(), 42u);
    ASSERT_EQ(service.calls().size(), 1);
    const QVariantList call = service.calls().first();
    ASSERT_EQ(call.size(), 8);
    EXPECT_EQ(call[0].toString(), QStringLiteral("Мигунок"));
    EXPECT_EQ(call[1].toUInt(), 0u);
    EXPECT_EQ(call[2].toString(), QStringLiteral("io.example.Game"));
    EXPECT_EQ(call[3].toString(), QStringLiteral("Новый рекорд!"));
    EXPECT_EQ(call[4].toString(), QStringLiteral("5 полос"));
    EXPECT_TRUE(call[5].toStringList().isEmpty());
    const QVariantMap hints = qdbus_cast<QVariantMap>(call[6]);
    EXPECT_EQ(hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("io.example.Game"));
    EXPECT_EQ(call[7].toInt(), -1);
}

// notify() returns at once, and the caller's event loop runs on while the
// service takes its time.
TEST(DesktopNotifier, NothingWaitsForAServiceThatIsSlowToAnswer)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    StandInService service(bus.address(), true);
    ASSERT_TRUE(service.registered());
    const SessionAddress session(bus.address());
    DesktopNotifier notifier(QStringLiteral("Мигунок"), QString(), QString());
    QSignalSpy delivered(&notifier, &DesktopNotifier::delivered);

    notifier.notify(QStringLiteral("Новый рекорд!"), QString());
    // The call has reached the service, which holds its answer back.
    ASSERT_TRUE(WaitUntil([&] { return service.calls().size() == 1; }));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(1);
    ASSERT_TRUE(WaitUntil([&] { return ticks >= 3; }));
    EXPECT_TRUE(delivered.isEmpty());
    service.release();
    ASSERT_TRUE(WaitUntil([&] { return !delivered.isEmpty(); }));
}

TEST(DesktopNotifier, WithoutAServiceOrABusItIsNotShownAndSaysWhy)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    TempDir runtimeWithoutBus;
    struct Case
    {
        const char *what;
        QString address;
        const char *reason;
    };
    const Case cases[] = {
        {"a bus with no notification service", bus.address(), "org.freedesktop.Notifications"},
        {"a bus that is not there", QStringLiteral("unix:path=/nonexistent/bus"), "Failed to connect"},
        {"no bus named, none in the runtime folder", QString(), "DBUS_SESSION_BUS_ADDRESS is not set"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const SessionAddress session(c.address, runtimeWithoutBus.Path());
        DesktopNotifier notifier(QStringLiteral("Мигунок"), QString(), QString());
        QSignalSpy delivered(&notifier, &DesktopNotifier::delivered);
        QSignalSpy notDelivered(&notifier, &DesktopNotifier::notDelivered);
        notifier.notify(QStringLiteral("Новый рекорд!"), QString());
        ASSERT_TRUE(WaitUntil([&] { return !notDelivered.isEmpty(); }));
        EXPECT_TRUE(notDelivered[0][0].toString().contains(QLatin1String(c.reason)))
            << notDelivered[0][0].toString().toStdString();
        EXPECT_TRUE(delivered.isEmpty());
    }
}

}  // namespace
