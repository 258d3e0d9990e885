#pragma once
// An ordered list of text lines whose whole text ends every line with CR LF.
// Cutting a text into lines follows the old rules exactly, which QString::split
// does not: only the text before the first NUL counts, and CR LF, a lone CR and
// a lone LF each end one line while LF CR ends two.

#include <QString>
#include <QStringList>
#include <QStringView>

class LineList
{
public:
    LineList() = default;

    int Count() const { return static_cast<int>(lines_.size()); }
    const QString &Strings(int index) const { return lines_.at(index); }
    void SetStrings(int index, const QString &line) { lines_[index] = line; }
    void Add(const QString &line) { lines_.append(line); }
    void Clear() { lines_.clear(); }

    QString Text() const;
    void SetText(QStringView text);

    const QStringList &Lines() const { return lines_; }
    bool operator==(const LineList &other) const = default;

private:
    QStringList lines_;
};
