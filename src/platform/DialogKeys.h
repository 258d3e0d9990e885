#pragma once

class QDialog;
class QKeyEvent;

// The keys in which the old dialogs differ from a QDialog. None of them has a
// cancel button, so Esc does nothing; and Enter on a focused push button
// presses that button, while elsewhere it presses the default one.
// Returns true when the event was handled here; otherwise the caller passes it
// on to QDialog::keyPressEvent.
bool HandleDialogKey(QDialog *dialog, QKeyEvent *event);
