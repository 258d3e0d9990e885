#include "platform/RandomSource.h"

RandomSource::RandomSource(quint32 seed) : generator_(seed) { }

int RandomSource::Random(int n)
{
    if (n <= 0)
        return 0;
    return static_cast<int>(generator_.bounded(static_cast<quint32>(n)));
}

void RandomSource::Randomize()
{
    generator_.seed(QRandomGenerator::system()->generate());
}

void RandomSource::Seed(quint32 seed)
{
    generator_.seed(seed);
}

RandomSource &SharedRandom()
{
    static RandomSource source;
    return source;
}
