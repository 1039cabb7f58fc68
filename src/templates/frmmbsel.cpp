/*
 * Builds the template selection screen: four image buttons, an invitation, the logo, and a
 * TemplateBrowser that pages through the templates with 上一个 and 下一个. 确定 records the shown
 * template's id and slot count in the shared state and hands over to frame selection, or to the
 * main screen when that is not registered; 取消 clears the id and returns to the idle main screen.
 * Each hand-over hides this screen, shows the next one, then closes this one. Closing unloads the
 * browser and drops the skin palette.
 */
#include "templates/frmmbsel.h"

#include "controls/lqcommand.h"
#include "platform/keyboard.h"
#include "platform/sound.h"
#include "shell/appstate.h"
#include "shell/mainscreen.h"
#include "shell/screenrules.h"
#include "shell/screens.h"
#include "shell/skins.h"
#include "templates/screenparts.h"
#include "templates/templatebrowser.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPaintEvent>

namespace xq {

frmMBSel::frmMBSel(QWidget *parent) : QWidget(parent)
{
    setUpTemplateScreen(this, QStringLiteral("frmMBSel"));
    cmdPrev = makeButton(this, QStringLiteral("cmdPrev"), {690, 351, 100, 32}, QStringLiteral("上一个"),
                         QColor(255, 255, 0), QStringLiteral("前面一个模板"));
    cmdNext = makeButton(this, QStringLiteral("cmdNext"), {690, 391, 100, 32}, QStringLiteral("下一个"),
                         QColor(0, 255, 0), QStringLiteral("后面一个模板"));
    cmdOK = makeButton(this, QStringLiteral("cmdOK"), {690, 431, 100, 32}, QStringLiteral("确  定"),
                       QColor(0, 0, 255), QStringLiteral("选定当前模板"));
    cmdCancel = makeButton(this, QStringLiteral("cmdCancel"), {690, 471, 100, 32}, QStringLiteral("取  消"),
                           QColor(255, 0, 0), QStringLiteral("返回主界面"));
    Label1 = makeInvitation(this, {30, 545}, QStringLiteral("请选择一个你喜欢的打印模板"), QColor(0, 255, 0));
    lblLogo = makeLogo(this);
    templates = std::make_unique<TemplateBrowser>(this, cmdPrev, cmdNext);

    // 确定 takes the focus when the screen is shown; Esc and a window close both run 取消.
    installScreenRules(this, [this] { cmdCancel_Click(); }, cmdOK);
    setKeyPreview(this, [this](QWidget *, QKeyEvent *event) { return templates->pageKey(event); });
    // 上一个 and 下一个 page together; the greyed one hands the focus to the other.
    setKeypadPath(this, {{cmdPrev, cmdNext}, {cmdOK}, {cmdCancel}});
    connect(cmdPrev, &LQCommand::Click, this, [this] { templates->ShowPrevious(); });
    connect(cmdNext, &LQCommand::Click, this, [this] { templates->ShowNext(); });
    connect(cmdOK, &LQCommand::Click, this, &frmMBSel::cmdOK_Click);
    connect(cmdCancel, &LQCommand::Click, this, &frmMBSel::cmdCancel_Click);

    // With no template list, only 取消 stays enabled, so 确定 has nothing to pick.
    if (!templates->LoadTemplateList()) {
        cmdPrev->setEnabled(false);
        cmdNext->setEnabled(false);
        cmdOK->setEnabled(false);
    }
    ShowSkin(this, currentSkinId());
    SetNumLock(false);
}

frmMBSel::~frmMBSel() = default;

void frmMBSel::changeEvent(QEvent *event)
{
    // Plays each time the screen becomes the active window, and not when it loses activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        PlayWave(soundFile(QStringLiteral("style.wav")));
    QWidget::changeEvent(event);
}

void frmMBSel::paintEvent(QPaintEvent *event)
{
    // Only a repaint of the whole screen (showing or uncovering it) moves the
    // focus; a button redrawing itself must not pull the focus back.
    if (event->rect() == rect() && cmdOK->isEnabled())
        cmdOK->setFocus();
    QWidget::paintEvent(event);
}

void frmMBSel::cmdOK_Click()
{
    // A broken template (already reported when shown) cannot be chosen.
    if (templates->ShownSlots.isEmpty())
        return;
    AppState &state = appState();
    state.CurTemplateId = templates->ShownTemplateId;
    // The slot list is known to be non-empty here, since an empty one returned above.
    state.SlotCount = int(templates->ShownSlots.size());
    templates->records.reset();
    state.BrowseOnly = false;
    // showScreen returns null for an unregistered id, so without frame selection the fallback
    // keeps 确定 from leaving the customer with no screen at all.
    leaveFor(hasScreen(ScreenId::FrameSelect) ? ScreenId::FrameSelect : ScreenId::Main);
}

void frmMBSel::cmdCancel_Click()
{
    PlayWave(soundFile(QStringLiteral("cancel.wav")));
    // After 取消 no template stays chosen.
    appState().CurTemplateId = 0;
    hide();
    showIdleMainScreen();
    close();
}

void frmMBSel::leaveFor(ScreenId screen)
{
    // Hiding first stops the screen rules from feeding this screen keys meant for the next one;
    // closing last runs closeEvent, and the delete-on-close that showScreen set then removes the
    // screen.
    hide();
    showScreen(screen);
    close();
}

void frmMBSel::closeEvent(QCloseEvent *event)
{
    templates->unload();
    // An empty palette lets go of the skin brush that ShowSkin put in this screen's palette.
    setPalette(QPalette());
    event->accept();
}

} // namespace xq
