// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "results/RecordNotice.h"

#include <QLocale>

RecordNotice recordNotice(const StoredGame &game)
{
    const QLocale russian(QLocale::Russian);
    const std::optional<int> delay = game.game.startDelayMs;
    QStringList figures;
    if (game.game.lanes)
        figures << QStringLiteral("полос: %1").arg(*game.game.lanes);
    if (delay)
        figures << (*delay == 0 ? QStringLiteral("начальная задержка: случайная")
                                : QStringLiteral("начальная задержка: %1 мс").arg(*delay));
    if (game.medianReactionUs)
        figures << QStringLiteral("медиана реакции: %1 мс")
                       .arg(russian.toString(double(*game.medianReactionUs) / 1000.0, 'f', 1));
    // The name goes in the summary, which a notification service shows as
    // it is; the body may be read as markup, and a name may hold "<" or "&".
    QString body = figures.join(QStringLiteral(", "));
    if (!body.isEmpty())
        body[0] = body[0].toUpper();
    return {QStringLiteral("Новый рекорд: %1").arg(game.game.player), body + u'.'};
}
