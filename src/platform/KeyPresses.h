// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One key's presses on a window as a hand makes them: held down, the key is
// one press, as a held mouse button is. Its events stop at the window, so
// they reach it only when no control in it took them first.
//
// X sends a held key's repeats as a release and a press of the same moment.
// Qt marks them as repeats only when the press is already queued behind the
// release, which on a loaded machine it often is not yet. No hand lets go
// of a key and presses it again within the same millisecond, so such a
// press is a repeat too. An event without a time (0) is never taken for one.

#include <QObject>

class QWidget;

class KeyPresses : public QObject
{
    Q_OBJECT
public:
    // Watches `window`, whose child it becomes.
    KeyPresses(Qt::Key key, QWidget &window);

signals:
    void pressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Qt::Key m_key;
    // The time of the key's last release; 0 before the first.
    quint64 m_releasedAt = 0;
};
