#include "compose/frmxqpai.h"
#include "platform/fonts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    xq::installFontSubstitutes();
    xq::frmXqpai main;
    main.show();
    return app.exec();
}
