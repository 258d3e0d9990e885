// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/MessageBox.h"

#include <QMessageBox>

namespace {

// Both kinds of box are built here on the heap and shown with open(), which does not wait for an
// answer.
QMessageBox *openBox(QMessageBox::Icon icon, const QString &caption, const QString &message, QWidget *parent)
{
    auto *box = new QMessageBox(icon, caption, message, QMessageBox::Ok, parent);
    // The returned pointer is good only until the box closes; without this attribute a closed box
    // would linger until its parent is destroyed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

}  // namespace

QString applicationTitle()
{
    return QStringLiteral("Мигунок");
}

QMessageBox *showMessageBox(const QString &caption, const QString &message, QWidget *parent)
{
    return openBox(QMessageBox::NoIcon, caption.isEmpty() ? applicationTitle() : caption, message, parent);
}

QMessageBox *showErrorBox(const QString &message, QWidget *parent)
{
    return openBox(QMessageBox::Critical, applicationTitle(), message, parent);
}
