/*
 * Binds each template screen id to a lambda that returns a new frmMBSel, frmMBSet or frmMBMgr
 * whenever it is called.
 */
#include "templates/templatescreens.h"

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

} // namespace xq
