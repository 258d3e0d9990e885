// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program's one source of random whole numbers: seeded once at start-up,
// and a fresh seeded instance in every test that needs repeatable draws.

#include <QRandomGenerator>
#include <QtGlobal>

class RandomSource
{
public:
    explicit RandomSource(quint32 seed = 1);
    virtual ~RandomSource() = default;

    // A whole number from 0 to n - 1, uniformly; 0 when n is 0 or less.
    // Virtual so that a test can script the exact draws.
    virtual int bounded(int n);

    // Seeds from the system's entropy source.
    void reseedFromSystem();
    void seed(quint32 seed);

private:
    QRandomGenerator m_generator;
};

// The instance the running program shares: the game draws from it.
RandomSource &sharedRandom();
