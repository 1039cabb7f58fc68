/*
 * Builds the picture size and frame rate chooser from the formats a device offers and the format
 * it delivers now. The constructor fills the size list, and selecting a row refills the rate box
 * through lstSize_Changed. chosen() reads both selections back into one CaptureFormat. The current
 * size and rate carry a mark and start selected.
 */
#include "camtune/videoformatdialog.h"

#include "shell/screenrules.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace xq {
namespace {

const QString kCurrentMark = QStringLiteral("  (当前)");

// Compares width and height only; rates are ignored, so a size matches the current one whatever
// rate is in use.
bool sameSize(const CaptureFormat &a, const CaptureFormat &b)
{
    return a.width == b.width && a.height == b.height;
}

} // namespace

QString frameRateText(const CaptureFrameRate &rate)
{
    // Guards a zero denominator by dividing by at least 1; 'g' with 4 digits turns 30000/1001 into
    // "29.97" and 30/1 into "30".
    return QString::number(double(rate.numerator) / qMax(1, rate.denominator), 'g', 4);
}

VideoFormatDialog::VideoFormatDialog(const QList<CaptureFormat> &offered, const CaptureFormat &current,
                                     QWidget *parent)
    : QDialog(parent), offered_(offered), current_(current)
{
    setObjectName(QStringLiteral("VideoFormatDialog"));
    setWindowTitle(QStringLiteral("分辨率设置"));

    lstSize = new QListWidget(this);
    lstSize->setObjectName(QStringLiteral("lstSize"));
    cboRate = new QComboBox(this);
    cboRate->setObjectName(QStringLiteral("cboRate"));
    auto *buttons = new QDialogButtonBox(this);
    cmdOK = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    cmdCancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cmdOK->setDefault(true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("图像大小:"), this), 0, 0);
    grid->addWidget(lstSize, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("帧率(帧/秒):"), this), 2, 0);
    grid->addWidget(cboRate, 2, 1);
    grid->addWidget(buttons, 3, 0, 1, 2);

    int currentRow = 0;
    // Should two offered entries share the current size, both get the mark and the later row is
    // selected.
    for (const CaptureFormat &format : offered_) {
        QString text = QStringLiteral("%1 × %2").arg(format.width).arg(format.height);
        if (sameSize(format, current_)) {
            currentRow = lstSize->count();
            text += kCurrentMark;
        }
        lstSize->addItem(text);
    }
    // Connected before the row is set below, so that first selection already fills cboRate with
    // the rates of the current size.
    connect(lstSize, &QListWidget::currentRowChanged, this, &VideoFormatDialog::lstSize_Changed);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // An empty list selects nothing, which leaves cboRate empty and makes chosen() return a zero
    // width.
    lstSize->setCurrentRow(offered_.isEmpty() ? -1 : currentRow);
    installScreenRules(this, [this] { reject(); }, lstSize);
    setKeypadPath(this, {{lstSize}, {cboRate}, {cmdOK, cmdCancel}});
}

void VideoFormatDialog::lstSize_Changed(int row)
{
    cboRate->clear();
    // With no valid row the rate box stays cleared.
    if (row < 0 || row >= offered_.size())
        return;
    const CaptureFormat &format = offered_[row];
    int currentIndex = 0;
    for (const CaptureFrameRate &rate : format.rates) {
        QString text = frameRateText(rate);
        // A rate is marked only at the current size and only when the device reported a current
        // rate, compared with its first rate.
        if (sameSize(format, current_) && !current_.rates.isEmpty() && rate == current_.rates.first()) {
            currentIndex = cboRate->count();
            text += kCurrentMark;
        }
        cboRate->addItem(text);
    }
    cboRate->setCurrentIndex(format.rates.isEmpty() ? -1 : currentIndex);
}

CaptureFormat VideoFormatDialog::chosen() const
{
    const int row = lstSize->currentRow();
    if (row < 0 || row >= offered_.size())
        return {};
    const CaptureFormat &format = offered_[row];
    CaptureFormat choice{format.width, format.height, {}};
    // A rate index out of range, as with a size that lists no rates, leaves the choice without a
    // rate.
    if (const int rate = cboRate->currentIndex(); rate >= 0 && rate < format.rates.size())
        choice.rates.append(format.rates[rate]);
    return choice;
}

} // namespace xq
