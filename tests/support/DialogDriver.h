// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Driving modal windows from a test: the test schedules what to do with the
// next modal window, then calls the code that opens it and blocks. Every
// modal window still open when the deadline passes is closed and the test
// fails, so a broken dialog cannot hang the run.

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace dialog_driver {

// Calls act with the next modal window other than `except` once it is shown.
inline void WhenModalAppears(std::function<void(QWidget *)> act, QWidget *except = nullptr,
                             QDeadlineTimer deadline = QDeadlineTimer(5000))
{
    QPointer<QWidget> skip(except);
    QTimer::singleShot(10, [act = std::move(act), skip, except, deadline]() mutable {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != except && modal->isVisible()) {
            act(modal);
            return;
        }
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "no modal window appeared";
            return;
        }
        WhenModalAppears(std::move(act), skip ? except : nullptr, deadline);
    });
}

// Closes whatever modal windows are left when its time runs out.
class ModalDeadline
{
public:
    explicit ModalDeadline(int milliseconds = 10000)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            ADD_FAILURE() << "a modal window was still open at the deadline";
            while (QWidget *modal = QApplication::activeModalWidget()) {
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
                if (QApplication::activeModalWidget() == modal)
                    break;
            }
        });
        m_timer.start(milliseconds);
    }

private:
    QTimer m_timer;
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
