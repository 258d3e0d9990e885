// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Qt ends a program whose platform plugin cannot reach a display with an
// abort, a core dump and the advice to reinstall the application, after a
// few lines about plugins. Started where there is no display (an installed
// copy run over SSH, say), the program says so in one plain line instead
// and ends with status 1. While the watch is on, Qt's messages are held
// back; when the application object was made after all, they are passed on
// as they came.

class PlatformStartWatch
{
public:
    PlatformStartWatch();
    PlatformStartWatch(const PlatformStartWatch &) = delete;
    PlatformStartWatch &operator=(const PlatformStartWatch &) = delete;
    ~PlatformStartWatch();
};
