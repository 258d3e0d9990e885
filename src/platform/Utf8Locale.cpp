// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Utf8Locale.h"

#include <clocale>
#include <cstring>

#include <langinfo.h>

void useUtf8CharacterType()
{
    const char *codeset = nl_langinfo(CODESET);
    if (codeset && std::strcmp(codeset, "UTF-8") == 0)
        return;
    // Built into the C library on Debian; where it is missing nothing changes.
    std::setlocale(LC_CTYPE, "C.UTF-8");
}
