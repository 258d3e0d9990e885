// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The name prompt's answers, without the blanks its masked edits pad them with.

#include <QString>

// Removes leading and trailing spaces (U+0020 only).
QString trimSpaces(const QString &text);
