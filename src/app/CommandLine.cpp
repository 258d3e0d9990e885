// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CommandLine.h"

#include "files/LockedFolder.h"
#include "platform/QtOptions.h"
#include "results/ResultsDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

namespace {

// Turns the program's arguments into one action, and carries out the export when that is the
// action. parse() has Qt's own options set apart first, runs the rest through QCommandLineParser
// and settles on play, help, version, export or refusal; it prints nothing, leaving any text in
// the object it returns. exportResults() passes the CSV on to a stream piece by piece and turns a
// failed read or write into exit status 1.
const QString kProgram = QStringLiteral("migunok");

QString helpText()
{
    // Written out rather than QCommandLineParser::helpText(), whose frame
    // ("Usage:", "Options:") is English without a translation loaded.
    return QStringLiteral("Использование: migunok [параметр]\n"
                          "Мигунок: игра на скорость реакции. Без параметров открывает окно игры.\n"
                          "\n"
                          "Параметры:\n"
                          "  -h, --help                  показать эту справку\n"
                          "  -v, --version               показать версию программы\n"
                          "  --export-results games      вывести сыгранные игры в формате CSV\n"
                          "  --export-results presses    вывести все нажатия в формате CSV\n"
                          "Принимаются и общие параметры программ на Qt: -platform, -style, -display\n"
                          "и другие.\n"
                          "\n"
                          "Выгрузка (CSV по RFC 4180, UTF-8, строка заголовка) берётся из файла\n"
                          "«Результаты.sqlite» той папки, где игра хранит свои файлы, и не требует\n"
                          "дисплея. Время реакции: для нажатия на горящую полосу — от появления\n"
                          "горящей полосы на экране до нажатия; для нажатия на погасшую — от того,\n"
                          "как полоса погасла.\n");
}

// The first of the arguments that the parser named among the unknown, as it
// was typed: the parser names "-style" and "--style" alike, without dashes
// or a value after "=".
QString typedOption(const QStringList &arguments, const QStringList &unknownNames)
{
    for (const QString &argument : arguments.mid(1)) {
        if (!argument.startsWith(u'-'))
            continue;
        // For "--style=fusion" both dashes go and then everything from the equals sign on, which
        // leaves "style" to look up; for "-style" one dash goes.
        QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        if (const qsizetype equals = name.indexOf(u'='); equals >= 0)
            name.truncate(equals);
        if (unknownNames.contains(name))
            return argument;
    }
    // With no match the bare name is given, without dashes. The list must not be empty here, which
    // parse() checks before it calls.
    return unknownNames.constFirst();
}

}  // namespace

// The checks run in a fixed order and the first that applies decides: "--help extra" is refused
// for its stray argument, while "--help --version" shows the help.
CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    const QtOptions qt = takeQtOptions(arguments);
    line.m_qtArguments = qt.positions;
    line.m_choosesPlatform = qt.choosesPlatform;
    const QStringList &own = qt.programArguments;
    // A Qt option that lacks its value must still reach the refusal below, even when only the
    // program's name is left in `own`.
    if (own.size() <= 1 && qt.missingValue.isEmpty())
        return line;
    QCommandLineParser parser;
    // Makes "-help" mean "--help"; by default the parser would read it as the short options h, e,
    // l and p.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption exportResults(QStringLiteral("export-results"), QString(), QStringLiteral("table"));
    parser.addOptions({help, version, exportResults});

    // Works on `line` by reference and returns a copy of it, so a refusal still carries the Qt
    // positions and the platform choice filled in above.
    const auto refuse = [&line](const QString &why) {
        line.m_action = Action::Refuse;
        line.m_text = kProgram + QStringLiteral(": ") + why + QStringLiteral("\nСправка: migunok --help\n");
        return line;
    };
    if (!qt.missingValue.isEmpty())
        return refuse(QStringLiteral("после «%1» нужно указать значение").arg(qt.missingValue));
    if (!parser.parse(own)) {
        if (!parser.unknownOptionNames().isEmpty())
            return refuse(
                QStringLiteral("неизвестный параметр «%1»").arg(typedOption(own, parser.unknownOptionNames())));
        return refuse(QStringLiteral("после --export-results нужно указать games или presses"));
    }
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("лишний аргумент «%1»").arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(help)) {
        line.m_action = Action::ShowHelp;
        line.m_text = helpText();
        return line;
    }
    if (parser.isSet(version)) {
        line.m_action = Action::ShowVersion;
        line.m_text = kProgram + u' ' + QCoreApplication::applicationVersion() + u'\n';
        return line;
    }
    // One value for each time the option was typed, so giving it twice is refused even when both
    // name the same table.
    const QStringList tables = parser.values(exportResults);
    if (tables.size() > 1)
        return refuse(QStringLiteral("--export-results можно указать только один раз"));
    const QString table = tables.constFirst();
    if (table == QLatin1String("games"))
        line.m_table = ResultsTable::Games;
    else if (table == QLatin1String("presses"))
        line.m_table = ResultsTable::Presses;
    else
        return refuse(QStringLiteral("после --export-results нужно указать games или presses, а не «%1»").arg(table));
    line.m_action = Action::Export;
    return line;
}

int exportResults(ResultsTable table, const QString &folder, std::FILE *out, std::FILE *err)
{
    bool writeFailed = false;
    const FileResult exported = exportResultsCsv(folder, kResultsFileName, table, [&](QByteArrayView bytes) {
        // After the first short write the remaining pieces are dropped, but the reading runs on to
        // its end. An empty piece counts as written, as 0 equals 0.
        if (!writeFailed && std::fwrite(bytes.data(), 1, size_t(bytes.size()), out) != size_t(bytes.size()))
            writeFailed = true;
    });
    if (!exported) {
        // The three-argument arg() replaces in one pass, so a "%2" inside the path stays as it is.
        std::fprintf(err, "%s\n",
                     qPrintable(QStringLiteral("%1: не удалось прочитать файл \"%2\": %3.")
                                    .arg(kProgram, QDir::toNativeSeparators(exported.path()), exported.errorString())));
        return 1;
    }
    // Output may still sit in the stream's buffer, so a full disk can show only at this flush. It
    // comes before the status is decided, or such a loss would end with 0.
    if (std::fflush(out) != 0 || writeFailed) {
        std::fprintf(err, "%s\n", qPrintable(kProgram + QStringLiteral(": не удалось записать вывод")));
        return 1;
    }
    return 0;
}
