// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Names typed or pasted into the real name prompt of the game window, in any
// script and with control characters: the log gets exactly one Windows-1251
// line ending in CR LF, with "?" for what Windows-1251 cannot hold.

#include "platform/RandomSource.h"

#include "FaultsSupport.h"
#include "StartedFiles.h"
#include "TempDir.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

struct NameCase
{
    const char *what;
    QString input;
    bool paste;
    QString logged;  // the name as the log holds it, decoded
};

TEST(Names, EveryNameMakesOneWindows1251LineWithCrLf)
{
    const NameCase cases[] = {
        {"Latin with a letter Windows-1251 lacks", QStringLiteral("zoë"), false, QStringLiteral("Zo?")},
        {"Cyrillic with ё", QStringLiteral("ёжик"), false, QStringLiteral("Ёжик")},
        {"Greek", QStringLiteral("ΣΩσ"), false, QStringLiteral("???")},
        {"CJK", QStringLiteral("名前"), false, QStringLiteral("??")},
        {"emoji, one ? each", QStringLiteral("😀😀 ok"), true, QStringLiteral("?? ok")},
        {"signs Windows-1251 has", QStringLiteral("€ и ™ №"), true, QStringLiteral("€ и ™ №")},
        {"control characters and line breaks",
         QStringLiteral("a\tb\x01"
                        "c\x7f"
                        "d\u2028e\r\nf\u0085g"),
         true, QStringLiteral("Abcdefg")},
        {"a NUL", QString(QChar(u'\0')) + QStringLiteral("x"), true, QStringLiteral("X")},
        {"a lone surrogate", QString(QChar(0xD800)) + QStringLiteral("abc"), true, QStringLiteral("?abc")},
        {"longer than the field", QStringLiteral("абвгдеёжзийклмнопрстуф"), true, QStringLiteral("Абвгдеёжзийклмнопр")},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RandomSource random(3);
        StartedFiles files(dir.Path());
        GameWindow window(files.files, files.start.values, random);
        faults::EnterName(window, [&](MaskEdit *edit) {
            if (c.paste) {
                QGuiApplication::clipboard()->setText(c.input);
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            } else {
                dialog_driver::TypeText(edit, c.input);
            }
        });
        files.Flush();
        const QByteArray bytes = TempDir::ReadBytes(dir.File(QStringLiteral("История.txt")));
        ASSERT_TRUE(bytes.endsWith("\r\n")) << bytes.toStdString();
        EXPECT_EQ(bytes.count('\r'), 1);
        EXPECT_EQ(bytes.count('\n'), 1);
        EXPECT_FALSE(bytes.contains('\0'));
        EXPECT_TRUE(bytes.startsWith(encodeCp1251(c.logged + QStringLiteral(" :> "))))
            << decodeCp1251(bytes).toStdString();
        EXPECT_TRUE(faults::IsPlayerLine(decodeCp1251(bytes).chopped(2), c.logged))
            << decodeCp1251(bytes).toStdString();
    }
}

}  // namespace
