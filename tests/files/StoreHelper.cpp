// A separate process for the store's tests: the file operations run here so
// that a test can run two at once, or kill one part way.
//
//   files_store_helper append PATH COUNT PREFIX   appends "PREFIX i", i = 0..COUNT-1
//   files_store_helper save PATH COUNT TAG        saves COUNT lines "TAG i ..." once
//   files_store_helper load PATH                  prints "loaded" or "failed", then the lines
// A leading "--as-nobody" drops root first, so that permission bits count.

#include "files/LineList.h"
#include "files/TextFileStore.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {

int Usage()
{
    std::fputs("usage: files_store_helper [--as-nobody] append|save|load PATH [COUNT TAG]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args.first() == QLatin1String("--as-nobody")) {
        args.removeFirst();
        constexpr uid_t kNobody = 65534;
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            std::perror("setuid");
            return 3;
        }
    }
    if (args.size() < 2)
        return Usage();
    const QString mode = args[0];
    const QString path = args[1];

    if (mode == QLatin1String("load")) {
        LineList list;
        QTextStream out(stdout);
        out << (LoadLines(list, path) ? "loaded" : "failed") << '\n';
        for (const QString &line : list.lines())
            out << line << '\n';
        return 0;
    }
    if (args.size() < 4)
        return Usage();
    const int count = args[2].toInt();
    const QString tag = args[3];
    if (mode == QLatin1String("append")) {
        for (int i = 0; i < count; ++i)
            AppendLine(path, tag + u' ' + QString::number(i));
        return 0;
    }
    if (mode == QLatin1String("save")) {
        LineList list;
        for (int i = 0; i < count; ++i)
            list.append(QStringLiteral("%1 %2 Строка для проверки записи целиком").arg(tag).arg(i));
        return SaveLines(list, path) ? 0 : 1;
    }
    return Usage();
}
