#include "app/ClosingWindow.h"
#include "app/GameWindow.h"
#include "dialogs/HelpWindow.h"
#include "files/TextHelpers.h"
#include "platform/MessageBox.h"
#include "platform/RandomSource.h"
#include "platform/TextCodec.h"
#include "settings/SettingsDialog.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // The program reads no command line: Qt sees only the program's name.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);

    SharedRandom().Randomize();
    if (!Cp1251Available()) {
        const QString message = QStringLiteral("В этой сборке Qt нет кодировки windows-1251 (Qt собран без ICU): "
                                               "файлы настроек и истории нельзя записать правильно.");
        std::fprintf(stderr, "%s\n", qPrintable(message));
        ShowMessageBox(QString(), message);
        return 1;
    }

    TForm1 form1;
    TForm2 form2(AppDir(), SharedRandom());
    form1.SetGameWindow(&form2);
    form1.Timer1->SetEnabled(true);
    TForm3 form3(form2.TheGame().LaneCount, form2.TheGame().BaseInterval, form2.Settings, form2.History);
    TForm4 form4;
    form2.SetDialogs(&form3, &form4);

    QObject::connect(&form1, &TForm1::Finished, &app, &QApplication::quit);
    form1.ShowCentred();
    return app.exec();
}
