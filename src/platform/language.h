#pragma once
#include <QString>

namespace xq {

// The program title, "星趣拍": screen captions and the titles of the messages
// that carry the program's name.
QString programTitle();

// Loads Qt's own Chinese translations, so that the standard buttons of message
// boxes and dialogs read 确定, 取消 and so on, whatever the system language.
// Call once after the application object exists; without the translation
// files the texts stay English.
void installChineseTranslations();

} // namespace xq
