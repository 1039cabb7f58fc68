/*
 * Holds the run's single AppState, which resetAppState replaces with default values.
 */
#include "shell/appstate.h"

namespace xq {

AppState &appState()
{
    static AppState state;
    return state;
}

void resetAppState()
{
    appState() = AppState();
}

} // namespace xq
