// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/RandomSource.h"

// Wraps one generator, so equal seeds and equal calls repeat the same draws.
RandomSource::RandomSource(quint32 seed) : m_generator(seed) { }

int RandomSource::bounded(int n)
{
    // Leaves the generator untouched and keeps a negative n from turning into a huge unsigned
    // bound.
    if (n <= 0)
        return 0;
    return static_cast<int>(m_generator.bounded(static_cast<quint32>(n)));
}

void RandomSource::reseedFromSystem()
{
    m_generator.seed(QRandomGenerator::system()->generate());
}

void RandomSource::seed(quint32 seed)
{
    m_generator.seed(seed);
}

RandomSource &sharedRandom()
{
    // Built at the first call with the default seed 1, so draws repeat between runs until it is
    // reseeded.
    static RandomSource source;
    return source;
}
