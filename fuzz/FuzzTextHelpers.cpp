// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ParseNumber and KeepChars on any text.

#include "FuzzInput.h"

#include "settings/ParsedNumber.h"

namespace {

// The number a text holds by the documented rule, or false when its digits do
// not fit in a signed 64-bit number.
bool ReferenceNumber(const QString &text, qint64 &value)
{
    bool negative = false;
    bool first = true;
    __int128 magnitude = 0;
    const __int128 limit = __int128(std::numeric_limits<qint64>::max()) + 1;
    for (QChar c : text) {
        if (c == u'-' && first) {
            negative = true;
            first = false;
        } else if (c >= u'0' && c <= u'9') {
            first = false;
            magnitude = magnitude * 10 + (c.unicode() - u'0');
            if (magnitude > limit)
                return false;
        }
    }
    if (!negative && magnitude == limit)
        return false;
    value = static_cast<qint64>(negative ? -magnitude : magnitude);
    return true;
}

void CheckKeepChars(const QString &text, const QString &allowed)
{
    const QString kept = keepChars(text, allowed);
    FUZZ_CHECK(!kept.isEmpty());
    FUZZ_CHECK(kept != QLatin1String("-"));
    if (kept != QLatin1String("0")) {
        for (QChar c : kept)
            FUZZ_CHECK(allowed.contains(c));
        // What is kept is taken from the text in order.
        qsizetype at = 0;
        for (QChar c : kept) {
            at = text.indexOf(c, at);
            FUZZ_CHECK(at >= 0);
            ++at;
        }
    }
    FUZZ_CHECK(kept.lastIndexOf(u'-') <= 0);
    FUZZ_CHECK(kept.count(u',') <= 1);
    FUZZ_CHECK(!kept.endsWith(u','));
    FUZZ_CHECK(!kept.startsWith(u',') && !kept.startsWith(QLatin1String("-,")));
    // Cleaning a cleaned text changes nothing.
    FUZZ_CHECK(keepChars(kept, allowed) == kept || kept == QLatin1String("0"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzText(data, size);

    qint64 expected = 0;
    const bool fits = ReferenceNumber(text, expected);
    const ParsedNumber parsed = parseNumber(text);
    FUZZ_CHECK(parsed.isOk() == fits);
    FUZZ_CHECK(parsed.value() == (fits ? expected : 0));
    FUZZ_CHECK(parsed.errorString().isEmpty() == fits);

    CheckKeepChars(text, QStringLiteral("0123456789-"));
    CheckKeepChars(text, QStringLiteral("0123456789-,"));
    // The text's own second half as the allowed set reaches any character.
    CheckKeepChars(text.left(text.size() / 2), text.mid(text.size() / 2));
    return 0;
}
