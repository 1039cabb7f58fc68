/*
 * Builds one slider per picture control of a connected camera, with the common controls first and
 * in a fixed order and Chinese captions for them. Moving a slider sets the control on the camera
 * at once. OK writes every slider's value to the settings under captureControlKey. Cancel sets
 * each control back to the value read when the dialog opened. The controls and sliders lists share
 * one index, which the default, accept and reject steps rely on.
 */
#include "camtune/videosourcedialog.h"

#include "platform/settings.h"
#include "shell/screenrules.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <iterator>

namespace xq {

namespace {

// The common controls in the order the dialog lists them, keyed like the
// settings so that "BRIGHTNESS" and "Brightness" read the same.
struct Known {
    // Compared with captureControlKey of a driver name, which keeps only lowercase letters and
    // digits after "cap": "White Balance Temperature" becomes "capwhitebalancetemperature".
    const char *key;
    const char *caption;
};
constexpr Known kKnown[] = {
    {"capbrightness", "亮度"},
    {"capcontrast", "对比度"},
    {"capsaturation", "饱和度"},
    {"caphue", "色调"},
    {"capgain", "增益"},
    {"capsharpness", "清晰度"},
    {"capgamma", "伽马"},
    {"capwhitebalancetemperature", "白平衡"},
    {"capwhitebalancetemperatureauto", "自动白平衡"},
    {"capwhitebalanceautomatic", "自动白平衡"},
    {"capexposureabsolute", "曝光"},
    {"capexposuretimeabsolute", "曝光"},
    {"capbacklightcompensation", "逆光补偿"},
    {"capautogain", "自动增益"},
    {"capredbalance", "红色平衡"},
    {"capbluebalance", "蓝色平衡"},
    {"capfocusabsolute", "焦距"},
    {"capzoomabsolute", "变焦"},
};

// Place of a control in the list above; controls not in it come after.
qsizetype rank(const QString &controlName)
{
    // A name missing from the table makes find_if return the end, so its rank is the table size,
    // 18; all such controls tie.
    const QByteArray key = captureControlKey(controlName).toLatin1();
    const auto found = std::find_if(std::begin(kKnown), std::end(kKnown), [&](const Known &k) { return key == k.key; });
    return found - std::begin(kKnown);
}

QList<CaptureControl> inListOrder(QList<CaptureControl> controls)
{
    // The stable sort keeps the camera's own order among controls of equal rank, so the unknown
    // ones follow the known ones as the camera lists them.
    std::stable_sort(controls.begin(), controls.end(),
                     [](const CaptureControl &a, const CaptureControl &b) { return rank(a.name) < rank(b.name); });
    return controls;
}

} // namespace

QString controlCaption(const QString &controlName)
{
    const qsizetype at = rank(controlName);
    // A rank equal to the table size means the control is not listed, so the driver's own name is
    // shown.
    return at < qsizetype(std::size(kKnown)) ? QString::fromUtf8(kKnown[at].caption) : controlName;
}

VideoSourceDialog::VideoSourceDialog(CaptureWindow *camera, QWidget *parent)
    : QDialog(parent), controls(inListOrder(camera->controls())), camera_(camera)
{
    setObjectName(QStringLiteral("VideoSourceDialog"));
    setWindowTitle(QStringLiteral("视频其它设置"));
    auto *grid = new QGridLayout(this);
    for (const CaptureControl &control : controls) {
        const int row = grid->rowCount();
        auto *slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QStringLiteral("sld_") + captureControlKey(control.name));
        slider->setRange(control.minimum, control.maximum);
        slider->setSingleStep(control.step);
        // Page step is a tenth of the range but never less than one step: 0 to 255 with step 1
        // pages by 25.
        slider->setPageStep(qMax(control.step, (control.maximum - control.minimum) / 10));
        // The value is set before the valueChanged connection below exists, so building the dialog
        // sends nothing to the camera.
        slider->setValue(control.value);
        slider->setMinimumWidth(240);
        auto *value = new QLabel(QString::number(control.value), this);
        value->setMinimumWidth(48);
        grid->addWidget(new QLabel(controlCaption(control.name), this), row, 0);
        grid->addWidget(slider, row, 1);
        grid->addWidget(value, row, 2);
        sliders.append(slider);
        values_.append(value);
        // The picture follows the slider as it moves.
        connect(slider, &QSlider::valueChanged, this, [this, name = control.name, value](int v) {
            camera_->setControl(name, v);
            value->setNum(v);
        });
    }
    if (controls.isEmpty())
        grid->addWidget(new QLabel(QStringLiteral("这个摄像头没有可调的项目。"), this), 0, 0, 1, 3);

    auto *buttons = new QDialogButtonBox(this);
    cmdDefault = buttons->addButton(QStringLiteral("默认值"), QDialogButtonBox::ResetRole);
    cmdOK = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    cmdCancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cmdOK->setDefault(true);
    grid->addWidget(buttons, grid->rowCount(), 0, 1, 3);
    connect(cmdDefault, &QPushButton::clicked, this, &VideoSourceDialog::cmdDefault_Click);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // With no controls, focus starts on OK.
    installScreenRules(this, [this] { reject(); }, sliders.isEmpty() ? static_cast<QWidget *>(cmdOK) : sliders.first());
    // A slider a row, top to bottom, then the buttons.
    QList<QList<QWidget *>> path;
    for (QSlider *slider : sliders)
        path.append({slider});
    path.append({cmdDefault, cmdOK, cmdCancel});
    setKeypadPath(this, path);
}

void VideoSourceDialog::cmdDefault_Click()
{
    for (qsizetype i = 0; i < sliders.size(); ++i)
        sliders[i]->setValue(controls[i].defaultValue);
}

void VideoSourceDialog::accept()
{
    for (qsizetype i = 0; i < sliders.size(); ++i)
        writeSetting(captureControlKey(controls[i].name), QString::number(sliders[i]->value()));
    QDialog::accept();
}

void VideoSourceDialog::reject()
{
    for (const CaptureControl &control : controls)
        camera_->setControl(control.name, control.value);
    QDialog::reject();
}

} // namespace xq
