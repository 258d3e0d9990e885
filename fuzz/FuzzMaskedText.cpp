// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any sequence of edits on a masked text: never more characters than
// positions, never a control character, never half of a surrogate pair, and
// the shown, reported and typed texts always agree.

#include "FuzzInput.h"

#include "platform/MaskedText.h"

#include <QStringList>

namespace {

// Reads the fuzzer's bytes front to back; past the end everything is zero.
class ByteReader
{
public:
    ByteReader(const uint8_t *data, size_t size) : m_data(data), m_size(size) { }

    bool atEnd() const { return m_at >= m_size; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }

    // An index around the texts' sizes, now and then well past them or
    // negative.
    int index() { return static_cast<int>(static_cast<int8_t>(byte())); }

    // Raw UTF-16 units: lone surrogates and control characters included.
    QString text()
    {
        QString out;
        for (int count = byte() % 24; count > 0 && !atEnd(); --count) {
            const uint8_t low = byte();
            out.append(QChar(char16_t(low | (byte() << 8))));
        }
        return out;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

bool isPairAt(const QString &text, qsizetype i)
{
    return i + 1 < text.size() && text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate();
}

// Whole characters only, none of them a control character; the count of them.
qsizetype checkedChars(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++count) {
        if (isPairAt(text, i)) {
            i += 2;
            continue;
        }
        FUZZ_CHECK(!text.at(i).isSurrogate());
        FUZZ_CHECK(!MaskedText::isControlChar(text.at(i).unicode()));
        ++i;
    }
    return count;
}

void checkCursor(const MaskedText &model, int cursor)
{
    FUZZ_CHECK(cursor >= 0 && cursor <= model.typedLength());
    FUZZ_CHECK(cursor == 0 || !isPairAt(model.typed(), cursor - 1));
}

void checkModel(const MaskedText &model)
{
    const qsizetype typed = checkedChars(model.typed());
    const qsizetype shown = checkedChars(model.shown());
    const qsizetype reported = checkedChars(model.reported());
    if (!model.hasMask()) {
        FUZZ_CHECK(model.shown() == model.typed());
        FUZZ_CHECK(model.reported() == model.typed());
        return;
    }
    FUZZ_CHECK(typed <= model.positionCount());
    FUZZ_CHECK(shown == model.positionCount());
    FUZZ_CHECK(reported == model.positionCount());
    FUZZ_CHECK(model.shown().size() == model.reported().size());
    QString blanked = model.shown();
    blanked.replace(u'_', u' ');
    FUZZ_CHECK(blanked == model.reported());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ByteReader in(data, size);
    MaskedText model;
    const QStringList masks = {QStringLiteral(">c<ccccccccccccccccc"), QString(), QStringLiteral("<>c!c>c<c")};
    const uint8_t maskChoice = in.byte();
    model.setMask(maskChoice < masks.size() ? masks.at(maskChoice) : in.text());
    checkModel(model);

    while (!in.atEnd()) {
        const uint8_t op = in.byte() % 6;
        const int from = in.index();
        const int to = in.index();
        switch (op) {
        case 0: model.setText(in.text()); break;
        case 1: checkCursor(model, model.insert(from, to, in.text())); break;
        case 2: checkCursor(model, model.remove(from, to)); break;
        case 3: checkCursor(model, model.removeChar(from, to & 1)); break;
        case 4: model.setMask(in.text()); break;
        default: {
            int cursor = qMax(0, from);
            const QString raw = in.text();
            const QString kept = MaskedText::allowedChars(raw, &cursor);
            checkedChars(kept);
            FUZZ_CHECK(kept.size() <= raw.size());
            FUZZ_CHECK(cursor >= 0 && cursor <= qMax(0, from));
            break;
        }
        }
        checkModel(model);
    }
    return 0;
}
