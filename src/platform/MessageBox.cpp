#include "platform/MessageBox.h"

#include <QMessageBox>

QString ApplicationTitle()
{
    return QStringLiteral("Мигунок");
}

void ShowMessageBox(const QString &caption, const QString &message)
{
    QMessageBox box(QMessageBox::NoIcon, caption.isEmpty() ? ApplicationTitle() : caption, message, QMessageBox::Ok);
    box.exec();
}
