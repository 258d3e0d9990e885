#pragma once
// A one-line edit with a fixed number of positions, for the mask
// ">c<ccccccccccccccccc" (and the empty mask, which is a plain edit).

#include <QLineEdit>

class MaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MaskEdit(QWidget *parent = nullptr);

    void SetEditMask(const QString &mask);
    QString EditMask() const { return mask_; }

    // What the edit reports: with a mask, the typed characters padded with
    // blanks to every position, an underscore reading back as a blank.
    QString Text() const;
    void SetText(const QString &text);

private:
    QString mask_;
};
