#include "platform/MessageBox.h"

#include <QMessageBox>

QString applicationTitle()
{
    return QStringLiteral("Мигунок");
}

void showMessageBox(const QString &caption, const QString &message)
{
    QMessageBox box(QMessageBox::NoIcon, caption.isEmpty() ? applicationTitle() : caption, message, QMessageBox::Ok);
    box.exec();
}

void showErrorBox(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), message, QMessageBox::Ok);
    box.exec();
}
