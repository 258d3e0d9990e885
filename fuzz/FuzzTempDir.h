#pragma once
// One private folder for the whole fuzzing run, removed at exit.

#include <QString>
#include <QTemporaryDir>

inline QString FuzzFolder()
{
    static QTemporaryDir dir;
    return dir.path();
}
