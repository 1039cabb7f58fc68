#include "testsupport.h"

namespace xq::test {

TempProgramFolder::TempProgramFolder() : previous_(qgetenv("XQPAI_HOME"))
{
    qputenv("XQPAI_HOME", dir_.path().toLocal8Bit());
}

TempProgramFolder::~TempProgramFolder()
{
    if (previous_.isEmpty())
        qunsetenv("XQPAI_HOME");
    else
        qputenv("XQPAI_HOME", previous_);
}

ScriptedSeams::ScriptedSeams()
{
    setSoundPlayer(std::make_unique<ScriptedSound>(&sounds));
    setKeyboardLock(std::make_unique<ScriptedKeyboard>(&numLock));
    setPrompts(std::make_unique<ScriptedPrompts>(&messages));
}

ScriptedSeams::~ScriptedSeams()
{
    setSoundPlayer(nullptr);
    setKeyboardLock(nullptr);
    setPrompts(nullptr);
}

QString builtAppFolder()
{
    return qEnvironmentVariable("XQPAI_APP_DIR");
}

} // namespace xq::test
