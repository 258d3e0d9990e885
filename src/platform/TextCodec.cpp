// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr const char *kCodecName = "windows-1251";
}

bool cp1251Available()
{
    static const bool available = QStringDecoder(kCodecName).isValid() && QStringEncoder(kCodecName).isValid();
    return available;
}

QString decodeCp1251(QByteArrayView bytes)
{
    QStringDecoder decoder(kCodecName, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray encodeCp1251(QStringView text)
{
    QStringEncoder encoder(kCodecName, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError())
        return bytes;

    // The converter writes its own substitute (0x1A) for what it cannot map,
    // which is indistinguishable from a real U+001A; redo it one code point at
    // a time so that only the unmappable ones become "?".
    bytes.clear();
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len
            = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        QStringEncoder one(kCodecName, QStringConverter::Flag::Stateless);
        const QByteArray piece = one.encode(text.mid(i, len));
        if (one.hasError() || piece.size() != 1)
            bytes.append('?');
        else
            bytes.append(piece);
        i += len;
    }
    return bytes;
}
