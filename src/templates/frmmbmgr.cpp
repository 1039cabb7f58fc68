/*
 * Builds the template manager: four image buttons in a column, an invitation, the logo, and a
 * TemplateBrowser that pages through the templates and is handed the first two buttons. Key
 * presses reach the browser's page keys first, then the keypad path; Esc and a window close both
 * leave the same way 退出 does. Deleting asks first, removes the template and its slots in one
 * transaction, then reloads the list. Leaving hides this screen, shows the main one and closes;
 * closing clears the current template id and unloads the browser.
 */
#include "templates/frmmbmgr.h"

#include "controls/lqcommand.h"
#include "platform/keyboard.h"
#include "platform/prompts.h"
#include "platform/sound.h"
#include "shell/appstate.h"
#include "shell/screenrules.h"
#include "shell/screens.h"
#include "shell/skins.h"
#include "templates/screenparts.h"
#include "templates/templatebrowser.h"

#include <QCloseEvent>
#include <QLabel>

namespace xq {

frmMBMgr::frmMBMgr(QWidget *parent) : QWidget(parent)
{
    setUpTemplateScreen(this, QStringLiteral("frmMBMgr"));
    const struct {
        const char *caption;
        QColor color;
    } buttons[4] = {{"上一个", QColor(255, 255, 0)},
                    {"下一个", QColor(0, 255, 0)},
                    {"删除", QColor(255, 0, 0)},
                    {"退出", QColor(0, 0, 255)}};
    // Buttons are 32 high and 40 apart: button i sits at y = 352 + 40·i, so 退出 (i = 3) is at 472.
    for (int i = 0; i < 4; ++i)
        LQCommand1[i] = makeButton(this, QStringLiteral("LQCommand1_%1").arg(i), {690, 352 + 40 * i, 100, 32},
                                   QString::fromUtf8(buttons[i].caption), buttons[i].color);
    Label1 = makeInvitation(this, {36, 544}, QStringLiteral("删除你不喜欢的模板吧！"), QColor(255, 0, 0));
    lblLogo = makeLogo(this);
    templates = std::make_unique<TemplateBrowser>(this, LQCommand1[0], LQCommand1[1]);

    connect(LQCommand1[0], &LQCommand::Click, this, [this] { templates->ShowPrevious(); });
    connect(LQCommand1[1], &LQCommand::Click, this, [this] { templates->ShowNext(); });
    connect(LQCommand1[2], &LQCommand::Click, this, &frmMBMgr::deleteShown);
    connect(LQCommand1[3], &LQCommand::Click, this, &frmMBMgr::leave);
    installScreenRules(this, [this] { leave(); });
    setKeyPreview(this, [this](QWidget *, QKeyEvent *event) { return templates->pageKey(event); });
    // 上一个 and 下一个 share a row, so Left and Right move between them; 删除 and 退出 each have a row of
    // their own.
    setKeypadPath(this, {{LQCommand1[0], LQCommand1[1]}, {LQCommand1[2]}, {LQCommand1[3]}});
    // After the question box the focus never returns to 删除, so an Enter meant for the dialog
    // cannot delete the next template shown.
    markDiscarding(LQCommand1[2]);

    LoadTemplateList();
    ShowSkin(this, currentSkinId());
    SetNumLock(false);
}

frmMBMgr::~frmMBMgr() = default;

void frmMBMgr::LoadTemplateList()
{
    // When the list does not load, every button except 退出 greys out, and 退出 is enabled explicitly
    // so the screen can always be left.
    if (templates->LoadTemplateList())
        return;
    for (int i = 0; i < 3; ++i)
        LQCommand1[i]->setEnabled(false);
    LQCommand1[3]->setEnabled(true);
}

// Asks first (否 the default), then shows the first remaining template.
// The template and its slots go together or not at all; when the database
// refuses, the template stays and the user is told why.
void frmMBMgr::deleteShown()
{
    const QString id = QString::number(templates->ShownTemplateId);
    if (!askBeforeLosing(this, QStringLiteral("要删除这个模板吗？\r\n删除后无法恢复。"), QStringLiteral("提示")))
        return;
    QString status;
    const SqlFailure failure = RunSqlTransaction({QStringLiteral("delete * from mb where mb_id = ") + id,
                                                  QStringLiteral("delete * from ps where mb_id = ") + id},
                                                 status);
    if (failure != SqlFailure::None) {
        // A busy database gets its own message; any other failure shows the status text the
        // transaction returned.
        const QString reason = failure == SqlFailure::Busy ? templateDbBusyMessage() : templateDbErrorMessage(status);
        prompts().message(this, QStringLiteral("模板没有删除。\r\n") + reason, QStringLiteral("错误"),
                          Prompts::Icon::Warning, Prompts::Buttons::Ok);
        return;
    }
    // Reloading through this member means a list that no longer loads greys out the buttons as
    // well.
    LoadTemplateList();
}

void frmMBMgr::leave()
{
    PlayWave(soundFile(QStringLiteral("cancel.wav")));
    templates->records.reset();
    // Hidden before the main screen is shown: the screen rules give a hidden screen no keys, so
    // this one cannot act on a key meant for the main screen.
    hide();
    showScreen(ScreenId::Main);
    close();
}

void frmMBMgr::closeEvent(QCloseEvent *event)
{
    // Done here so every close leaves no current template, whatever started it.
    appState().CurTemplateId = 0;
    templates->unload();
    event->accept();
}

} // namespace xq
