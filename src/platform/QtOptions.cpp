// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/QtOptions.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>

namespace {

// Qt 6's own, as QGuiApplication, QApplication and the xcb platform take
// them out of argv (the platform's -geometry, -title and -icon too, which Qt
// reads where X11 is the platform and leaves alone elsewhere).
constexpr std::array kWithValue {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "qwindowtitle",
    "qwindowicon",
    "geometry",
    "title",
    "icon",
    "session",
    "style",
    "stylesheet",
    "display",
    "name",
    "visual",
};
// Those that also take their value after "=", in the same argument.
constexpr std::array kWithJoinedValue {"style", "stylesheet", "qmljsdebugger"};
constexpr std::array kWithoutValue {"reverse", "testability", "widgetcount", "nograb", "dograb"};

template<std::size_t N>
bool among(const std::array<const char *, N> &names, QStringView name)
{
    return std::any_of(names.begin(), names.end(), [name](const char *n) { return name == QLatin1StringView(n); });
}

}  // namespace

QtOptions takeQtOptions(const QStringList &arguments)
{
    QtOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Qt reads "--style" as "-style".
        QStringView name(argument);
        if (i > 0 && name.startsWith(u"--"))
            name = name.mid(2);
        else if (i > 0 && name.startsWith(u'-'))
            name = name.mid(1);
        else
            name = {};
        const qsizetype equals = name.indexOf(u'=');
        if (name.isEmpty()) {
            options.programArguments.append(argument);
        } else if (equals > 0 && among(kWithJoinedValue, name.left(equals))) {
            options.positions.append(i);
        } else if (among(kWithoutValue, name)) {
            options.positions.append(i);
        } else if (among(kWithValue, name)) {
            if (i + 1 == arguments.size()) {
                options.missingValue = argument;
                continue;
            }
            options.choosesPlatform = options.choosesPlatform || name == u"platform";
            options.positions.append(i);
            options.positions.append(++i);
        } else {
            options.programArguments.append(argument);
        }
    }
    return options;
}
