#include "settings/KeyLines.h"

QString GetLine(const LineList &list, int index)
{
    if (index < 0 || index >= list.Count())
        return QString();
    return list.Strings(index);
}

int FindKeyLine(const LineList &list, const QString &key)
{
    // An empty key would otherwise occur in every line.
    if (key.isEmpty())
        return -1;
    int found = -1;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Strings(i).contains(key, Qt::CaseSensitive))
            found = i;
    return found;
}

QString ReadKey(const LineList &list, const QString &key, const QString &defaultValue)
{
    const int index = FindKeyLine(list, key);
    if (index < 0)
        return defaultValue;
    const QString &line = list.Strings(index);
    return line.mid(line.indexOf(key, 0, Qt::CaseSensitive) + key.size());
}

QString ReadKeyLine(const LineList &list, const QString &key, const QString &defaultValue)
{
    return key + ReadKey(list, key, defaultValue);
}

void WriteKey(LineList &list, const QString &key, const QString &value)
{
    const int index = FindKeyLine(list, key);
    if (index < 0)
        list.Add(key + value);
    else
        list.SetStrings(index, key + value);
}
