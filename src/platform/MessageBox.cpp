// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/MessageBox.h"

#include <QMessageBox>

QString applicationTitle()
{
    return QStringLiteral("Мигунок");
}

void showMessageBox(const QString &caption, const QString &message, QWidget *parent)
{
    QMessageBox box(QMessageBox::NoIcon, caption.isEmpty() ? applicationTitle() : caption, message, QMessageBox::Ok,
                    parent);
    box.exec();
}

void showErrorBox(const QString &message, QWidget *parent)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), message, QMessageBox::Ok, parent);
    box.exec();
}
