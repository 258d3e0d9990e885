// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Driving modal windows from a test. The program's dialogs open with open()
// and return at once, so a test schedules what to do with the next modal
// window, calls the code that opens it, and waits until the window has come
// and gone. The driver belongs to the test: it is declared after whatever
// its actions capture, and when it goes, nothing of it runs any more; any
// modal window still open then is closed and the test fails, so a broken
// dialog can neither hang the run nor reach into the next test.

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace dialog_driver {

// Closes every modal window still open; true when there was one.
inline bool CloseModalWindows()
{
    bool closed = false;
    while (QWidget *modal = QApplication::activeModalWidget()) {
        closed = true;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal) {
            modal->hide();
            if (QApplication::activeModalWidget() == modal)
                break;
        }
    }
    return closed;
}

class ModalDriver
{
public:
    // A window must appear within `appearMs` of the action waiting for it,
    // and every window be gone within `openMs` of the driver's making.
    explicit ModalDriver(int appearMs = 5000, int openMs = 10000)
        : m_appearMs(HangMs(appearMs)), m_deadline(HangMs(openMs))
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Poll(); });
    }

    ~ModalDriver()
    {
        m_poll.stop();
        if (!m_pending.empty())
            ADD_FAILURE() << m_pending.size() << " modal window(s) waited for never appeared";
        if (CloseModalWindows())
            ADD_FAILURE() << "a modal window was still open when the test ended";
    }

    ModalDriver(const ModalDriver &) = delete;
    ModalDriver &operator=(const ModalDriver &) = delete;

    // Calls `act` with the next modal window other than `except` once it is
    // shown, after the actions scheduled before it have run.
    void WhenModalAppears(std::function<void(QWidget *)> act, QWidget *except = nullptr)
    {
        m_pending.push_back({std::move(act), except, except != nullptr, QDeadlineTimer(m_appearMs)});
        m_poll.start();
    }

    // Waits, running the event loop, until every scheduled action has run
    // and no modal window is open. Past the driver's deadline the test
    // fails and the windows left are closed.
    bool Wait()
    {
        const bool done
            = WaitUntil([this] { return m_pending.empty() && !QApplication::activeModalWidget(); }, Remaining());
        if (!done) {
            ADD_FAILURE() << "a modal window was still open at the deadline";
            m_pending.clear();
            CloseModalWindows();
        }
        return done;
    }

    // Waits until `condition` holds, under the same deadline.
    bool WaitFor(const std::function<bool()> &condition) { return WaitUntil(condition, Remaining()); }

private:
    struct Pending
    {
        std::function<void(QWidget *)> act;
        QPointer<QWidget> except;
        bool hasExcept;
        QDeadlineTimer deadline;
    };

    int Remaining() const { return int(qMax<qint64>(0, m_deadline.remainingTime())); }

    void Poll()
    {
        if (m_pending.empty()) {
            m_poll.stop();
            return;
        }
        if (m_deadline.hasExpired()) {
            m_poll.stop();
            m_pending.clear();
            ADD_FAILURE() << "a modal window was still open at the deadline";
            CloseModalWindows();
            return;
        }
        Pending &next = m_pending.front();
        QWidget *modal = QApplication::activeModalWidget();
        const bool excepted = next.hasExcept && modal == next.except.data();
        if (modal && !excepted && modal->isVisible()) {
            auto act = std::move(next.act);
            m_pending.pop_front();
            // The next action's time starts now.
            if (!m_pending.empty())
                m_pending.front().deadline = QDeadlineTimer(m_appearMs);
            act(modal);
            return;
        }
        if (next.deadline.hasExpired()) {
            ADD_FAILURE() << "no modal window appeared";
            m_pending.pop_front();
        }
    }

    int m_appearMs;
    QDeadlineTimer m_deadline;
    QTimer m_poll;
    std::deque<Pending> m_pending;
};

// QTest::keyClicks only knows Latin-1; this types any text, one key per
// character, with the key code a real keyboard would send.
inline void TypeText(QWidget *widget, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

template<typename Button>
Button *FindButton(QWidget *window, const QString &caption)
{
    for (Button *button : window->findChildren<Button *>())
        if (button->text() == caption)
            return button;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

inline void ClickButton(QWidget *window, const QString &caption)
{
    if (auto *button = FindButton<QAbstractButton>(window, caption))
        QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace dialog_driver
