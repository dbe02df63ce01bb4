// The program: the application object, its title, the main window and the message loop.
#include <QApplication>

#include "Forms.h"
#include "Hlavni.h"
#include "Settings.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    SetApplicationTitle(ApplicationTitleText);
    TForm1 form;
    form.show();
    return application.exec();
}
