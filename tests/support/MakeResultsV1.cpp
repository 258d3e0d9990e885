// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// migunok_results_v1 FILE: makes FILE a results database as version 1 of
// the program left it (ResultsV1.h), for the end-to-end tests to hand to
// the real program; status 1, with why, where it could not.

#include "ResultsV1.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    const QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    QString error;
    if (!makeResultsV1(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(error));
        return 1;
    }
    return 0;
}
