#pragma once
#include <QSizeF>
#include <chrono>
#include <functional>
#include <optional>

class QObject;
class QThread;

namespace xq {

// Every question to the print system and every print job runs on one thread
// that lives as long as the program: the print system may stall for a
// minute in any call, and a screen's thread must never wait on it. One
// long-lived thread also keeps one heap for every print instead of leaving
// each print's buffers behind in a new thread's.
QThread *printThread();

// How long a screen waits for the print system's answer to a question
// before it takes the print system as not answering.
inline constexpr std::chrono::milliseconds kAskLimit = std::chrono::seconds(5);

// Runs `question` on the print thread, then `answer(true)` on `context`'s
// thread; `answer(false)` instead when the question was not answered within
// kAskLimit. `answer` runs once, and never once `context` is gone. The two
// share what the question found through what they capture.
void askPrintSystem(QObject *context, std::function<void()> question, std::function<void(bool answered)> answer);

// The printable area of the default printer's page (twips), asked on the
// print thread; nothing when there is no printer or no answer within
// kAskLimit. The caller waits for it: for laying a screen out.
std::optional<QSizeF> defaultPrintablePage();

} // namespace xq
