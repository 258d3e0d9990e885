// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QDialog;
class QKeyEvent;

// The keys of the program's dialogs, where they differ from a QDialog's: none
// of them has a cancel button, so Esc does nothing; and Enter on a focused
// push button presses that button, while elsewhere it presses the default one.
// Returns true when the event was handled here; otherwise the caller passes it
// on to QDialog::keyPressEvent.
bool handleDialogKey(QDialog *dialog, QKeyEvent *event);
