#pragma once
// key=value lines: a line holds a key when the key occurs anywhere in it (case
// counts), and the last such line is the key's line.

#include "files/LineList.h"

#include <QString>

QString GetLine(const LineList &list, int index);
int FindKeyLine(const LineList &list, const QString &key);
QString ReadKey(const LineList &list, const QString &key, const QString &defaultValue);
QString ReadKeyLine(const LineList &list, const QString &key, const QString &defaultValue);
void WriteKey(LineList &list, const QString &key, const QString &value);
