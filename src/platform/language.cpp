/*
 * Gives the program title and installs Qt's zh_CN translations, owned by the application object.
 */
#include "platform/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace xq {

QString programTitle() { return QStringLiteral("星趣拍"); }

void installChineseTranslations()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    // A translator that fails to load is deleted, not installed.
    if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace xq
