// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/DialogKeys.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

bool handleDialogKey(QDialog *dialog, QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Reported as handled, so the caller does not pass Esc on to QDialog, which would reject
        // the dialog.
        event->accept();
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto *focused = qobject_cast<QPushButton *>(dialog->focusWidget());
        // A focused default button is left to QDialog, which clicks the default button on Enter
        // itself.
        if (focused && !focused->isDefault() && focused->isEnabled() && focused->isVisible()) {
            event->accept();
            focused->click();
            return true;
        }
    }
    return false;
}
