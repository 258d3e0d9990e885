#pragma once
// A modal dialog built afresh for every call: one row per prompt (a label and
// an edit under it) and "OK" / "Отмена" centred below.

#include "files/LineList.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// Fills results with one trimmed line per row when confirmed, or leaves it
// empty. A call while a dialog is open does nothing.
void InputDialog(const QString &dialogCaption, const QStringList &prompts, const QStringList &texts,
                 const QStringList &masks, const QList<QChar> &passwordChars, LineList &results);

QString AskText(const QString &caption, const QString &prompt, const QString &text, const QString &mask,
                QChar passwordChar);

// The player's name, or empty when nothing was typed or the prompt was cancelled.
QString AskPlayerName();
