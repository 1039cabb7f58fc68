/*
 * Fills the screen table for the studio. Each id gets a lambda that makes a new screen widget with
 * no parent every time it is called, so a caller that opens a screen twice gets two separate
 * objects.
 */
#include "apps/xingqu/studioscreens.h"

#include "frames/frmxksel.h"
#include "print/frmprint2.h"
#include "shell/screens.h"
#include "templates/frmmbmgr.h"
#include "templates/frmmbsel.h"
#include "templates/frmmbset.h"

namespace xq {

void registerTemplateScreens()
{
    registerScreen(ScreenId::TemplateSelect, [] { return new frmMBSel; });
    registerScreen(ScreenId::TemplateDesigner, [] { return new frmMBSet; });
    registerScreen(ScreenId::TemplateManager, [] { return new frmMBMgr; });
}

void registerFrameScreens()
{
    registerScreen(ScreenId::FrameSelect, [] { return new frmXKSel; });
}

void registerPrintScreen()
{
    registerScreen(ScreenId::Print, [] { return new frmPrint2; });
}

} // namespace xq
