// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Files on disk are Windows-1251 bytes; texts in memory are QString.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// False when this Qt has no Windows-1251 converter (a Qt built without ICU).
// Nothing may then read or write a text file: it would come out wrong.
bool cp1251Available();

// Every byte decodes; the 255 non-NUL byte values come back unchanged from
// encodeCp1251 (0x98, which the code page leaves unassigned, maps to U+0098).
QString decodeCp1251(QByteArrayView bytes);

// A character with no Windows-1251 form is written as "?", so any name a
// player can type still makes a valid file.
QByteArray encodeCp1251(QStringView text);
