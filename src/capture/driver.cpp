/*
 * Works out which capture driver stands behind a camera index and which picture sizes and frame
 * rates it offers. findDriver reads XQPAI_CAMERA: when it is empty, the index picks a GStreamer
 * video source device. Otherwise only index 0 exists, as a virtual camera: a test picture or a
 * file, present only while VirtualSocket is plugged. formatsFromCaps narrows device caps to
 * concrete sizes and rates, merges them per size and sorts them largest first. chooseFormat then
 * matches the stored capwidth, capheight and capfps settings against what the driver offers.
 */
#include "capture/driver.h"

#include "platform/gst.h"
#include "platform/log.h"
#include "platform/settings.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>

namespace xq::capture {
namespace {

// Sizes and rates tried inside a device's ranges.
constexpr QSize kCommonSizes[] = {{1920, 1080}, {1280, 720}, {800, 600}, {640, 480},
                                  {352, 288},   {320, 240},  {176, 144}};
// What the virtual camera offers when its size is not fixed: the sizes a
// plain webcam lists, so the format dialog has something real to choose from.
constexpr QSize kVirtualSizes[] = {{640, 480}, {352, 288}, {320, 240}, {800, 600}, {1280, 720}};
// Whole-number rates tried against a rate field; any fixed rates the caps list are tried before
// these.
constexpr int kCommonRates[] = {60, 30, 25, 15, 10, 5};
// Size chooseFormat falls back to when the stored size is missing or not offered.
constexpr QSize kDefaultSize{640, 480};

double rateValue(const CaptureFrameRate &r)
{
    // A zero denominator counts as 0 fps, so such a rate sorts after every real one in
    // sortFormats.
    return r.denominator ? double(r.numerator) / r.denominator : 0.0;
}

bool sameRate(const CaptureFrameRate &a, const CaptureFrameRate &b)
{
    // Cross-multiplies in 64 bits, so 30/1 equals 60/2 (30·2 == 60·1) and large numerators cannot
    // overflow.
    return qint64(a.numerator) * b.denominator == qint64(b.numerator) * a.denominator;
}

// Whether the caps field `field` admits `candidate` (a fixed value, a list or
// a range).
bool admits(const GValue *field, const GValue *candidate)
{
    // gst_value_intersect with a null destination only reports whether the intersection is
    // non-empty. A missing field (null) admits nothing.
    return field && gst_value_can_intersect(field, candidate) &&
           gst_value_intersect(nullptr, field, candidate);
}

bool admitsInt(const GValue *field, int v)
{
    // A temporary GValue holding `v`, unset after the test.
    GValue value = G_VALUE_INIT;
    g_value_init(&value, G_TYPE_INT);
    g_value_set_int(&value, v);
    const bool ok = admits(field, &value);
    g_value_unset(&value);
    return ok;
}

// Same as admitsInt, with a fraction value.
bool admitsRate(const GValue *field, CaptureFrameRate r)
{
    GValue value = G_VALUE_INIT;
    g_value_init(&value, GST_TYPE_FRACTION);
    gst_value_set_fraction(&value, r.numerator, r.denominator);
    const bool ok = admits(field, &value);
    g_value_unset(&value);
    return ok;
}

// The fixed values of a field: the value itself or the entries of a list.
template <typename Convert>
auto fixedValues(const GValue *field, GType type, Convert convert)
{
    // The element type follows whatever `convert` returns.
    QList<decltype(convert(field))> out;
    if (!field)
        return out;
    // A range yields nothing here; ranges are covered by testing the common candidates against
    // them.
    if (G_VALUE_HOLDS(field, type))
        out.append(convert(field));
    else if (GST_VALUE_HOLDS_LIST(field))
        for (guint i = 0; i < gst_value_list_get_size(field); ++i) {
            const GValue *v = gst_value_list_get_value(field, i);
            if (G_VALUE_HOLDS(v, type))
                out.append(convert(v));
        }
    return out;
}

QList<QSize> sizesOf(const GstStructure *s)
{
    const GValue *w = gst_structure_get_value(s, "width");
    const GValue *h = gst_structure_get_value(s, "height");
    const auto toInt = [](const GValue *v) { return g_value_get_int(v); };
    // Candidates are the common sizes followed by every pairing of fixed widths with fixed
    // heights. Each one survives only if both fields admit it. For example, width [320,1280] and
    // height [240,720] keep 1280x720, 800x600, 640x480, 352x288 and 320x240.
    QList<QSize> candidates(std::begin(kCommonSizes), std::end(kCommonSizes));
    for (int width : fixedValues(w, G_TYPE_INT, toInt))
        for (int height : fixedValues(h, G_TYPE_INT, toInt))
            candidates.append(QSize(width, height));
    QList<QSize> out;
    for (const QSize &size : candidates)
        if (!out.contains(size) && admitsInt(w, size.width()) && admitsInt(h, size.height()))
            out.append(size);
    return out;
}

QList<CaptureFrameRate> ratesOf(const GstStructure *s)
{
    const GValue *f = gst_structure_get_value(s, "framerate");
    // Fixed rates come first, then the common ones. A rate with a non-positive numerator, such as
    // 0/1, is dropped, and so is a duplicate by sameRate. Without a framerate field nothing is
    // admitted and the list is empty.
    QList<CaptureFrameRate> candidates = fixedValues(f, GST_TYPE_FRACTION, [](const GValue *v) {
        return CaptureFrameRate{gst_value_get_fraction_numerator(v), gst_value_get_fraction_denominator(v)};
    });
    for (int fps : kCommonRates)
        candidates.append({fps, 1});
    QList<CaptureFrameRate> out;
    for (const CaptureFrameRate &r : candidates)
        if (r.numerator > 0 && admitsRate(f, r) &&
            std::none_of(out.begin(), out.end(), [&](const auto &o) { return sameRate(o, r); }))
            out.append(r);
    return out;
}

void sortFormats(QList<CaptureFormat> &formats)
{
    // Rates go fastest first. The stable sort by area keeps formats of equal area in their earlier
    // order.
    for (CaptureFormat &f : formats)
        std::sort(f.rates.begin(), f.rates.end(),
                  [](const auto &a, const auto &b) { return rateValue(a) > rateValue(b); });
    std::stable_sort(formats.begin(), formats.end(), [](const auto &a, const auto &b) {
        return qint64(a.width) * a.height > qint64(b.width) * b.height;
    });
}

bool isTestPattern(const QString &name)
{
    // A throwaway videotestsrc is made only to read its "pattern" enum. When the element cannot be
    // made, no name is a pattern.
    const auto source = gst::sink(gst_element_factory_make("videotestsrc", nullptr));
    if (!source)
        return false;
    GParamSpec *property = g_object_class_find_property(G_OBJECT_GET_CLASS(source.get()), "pattern");
    return property && G_IS_PARAM_SPEC_ENUM(property) &&
           g_enum_get_value_by_nick(G_PARAM_SPEC_ENUM(property)->enum_class, name.toUtf8().constData());
}

// "test[:WxH][:PATTERN][:late=MS]"; anything else after "test:" means no
// driver.
std::optional<Driver> testDriver(const QString &options)
{
    // Sizes take at most four digits per side; late takes at most six digits of milliseconds.
    static const QRegularExpression sizeForm(QStringLiteral("^(\\d{1,4})x(\\d{1,4})$"));
    static const QRegularExpression lateForm(QStringLiteral("^late=(\\d{1,6})$"));
    Driver driver;
    driver.kind = Driver::Kind::Test;
    QSize fixed;
    // Empty parts are skipped, so "test" and "test:" give no parts. A later size replaces an
    // earlier one. Any part that is not a size, a late=MS or a known pattern rejects the whole
    // option string.
    for (const QString &part : options.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const auto m = sizeForm.match(part);
        const auto late = lateForm.match(part);
        if (m.hasMatch())
            fixed = QSize(m.captured(1).toInt(), m.captured(2).toInt());
        else if (late.hasMatch())
            driver.lateMs = late.captured(1).toInt();
        else if (isTestPattern(part))
            driver.pattern = part;
        else
            return std::nullopt;
    }
    // With no size given, `fixed` is the invalid (-1,-1), which never exceeds the limit.
    if (fixed.width() > MaxCaptureSide || fixed.height() > MaxCaptureSide) {
        const QSize fitted = fixed.scaled(MaxCaptureSide, MaxCaptureSide, Qt::KeepAspectRatio);
        logWarning(QStringLiteral("camera: the test picture %1 x %2 is larger than %3 x %3; it is made %4 x %5")
                       .arg(fixed.width())
                       .arg(fixed.height())
                       .arg(MaxCaptureSide)
                       .arg(fitted.width())
                       .arg(fitted.height()));
        fixed = fitted;
    }
    // Three cases: a usable size gives one format, no size gives the virtual sizes, and a valid
    // but empty size such as 0x480 gives no driver. Every format offers 30 and 15 fps.
    if (fixed.isValid() && !fixed.isEmpty())
        driver.formats.append({fixed.width(), fixed.height(), {{30, 1}, {15, 1}}});
    else if (!fixed.isValid())
        for (const QSize &size : kVirtualSizes)
            driver.formats.append({size.width(), size.height(), {{30, 1}, {15, 1}}});
    else
        return std::nullopt;
    sortFormats(driver.formats);
    driver.description = QStringLiteral("Virtual camera");
    driver.source = VirtualSourceName;
    return driver;
}

std::optional<Driver> fileDriver(const QString &path)
{
    // An empty path gives no driver.
    if (path.isEmpty())
        return std::nullopt;
    Driver driver;
    QImageReader reader(path);
    // Anything QImageReader cannot read is taken as video and left to the decoder at start.
    if (reader.canRead()) {
        driver.kind = Driver::Kind::Picture;
        const QSize size = reader.size();
        // Pictures up to twice the side limit are accepted; anything larger gives no driver. An
        // unknown size leaves formats empty.
        if (size.width() > 2 * MaxCaptureSide || size.height() > 2 * MaxCaptureSide) {
            logWarning(QStringLiteral("camera: the picture %1 is %2 x %3, larger than %4 x %4")
                           .arg(path)
                           .arg(size.width())
                           .arg(size.height())
                           .arg(2 * MaxCaptureSide));
            return std::nullopt;
        }
        if (size.isValid())
            driver.formats.append({size.width(), size.height(), {}});
    } else {
        driver.kind = Driver::Kind::Video;
    }
    driver.path = path;
    driver.description = QStringLiteral("File ") + QFileInfo(path).fileName();
    driver.source = VirtualSourceName;
    return driver;
}

// Set by setWatchingMonitor and not owned here.
GstDeviceMonitor *watchingMonitor = nullptr;

gst::Ptr<GList> listDevices()
{
    // Without a running watch, a short-lived monitor filtered to Video/Source is started just to
    // list devices and then stopped. A failed start gives a null list. The list owns one reference
    // per entry.
    if (watchingMonitor)
        return gst::Ptr<GList>(gst_device_monitor_get_devices(watchingMonitor));
    const auto monitor = gst::adopt(gst_device_monitor_new());
    gst_device_monitor_add_filter(monitor.get(), "Video/Source", nullptr);
    if (!gst_device_monitor_start(monitor.get()))
        return nullptr;
    gst::Ptr<GList> devices(gst_device_monitor_get_devices(monitor.get()));
    gst_device_monitor_stop(monitor.get());
    return devices;
}

std::optional<Driver> deviceDriver(int index)
{
    const gst::Ptr<GList> devices = listDevices();
    // A negative or too large index gives no driver.
    GList *node = index >= 0 ? g_list_nth(devices.get(), guint(index)) : nullptr;
    if (!node)
        return std::nullopt;
    Driver driver;
    driver.kind = Driver::Kind::Device;
    // The driver takes its own reference because the list and its references are freed on return.
    driver.device.reset(GST_DEVICE(gst_object_ref(node->data)));
    driver.description = QString::fromUtf8(gst::Ptr<gchar>(gst_device_get_display_name(driver.device.get())).get());
    driver.source = deviceSourceName(driver.device.get());
    // A device without caps leaves formats empty, meaning unknown.
    if (const gst::Ptr<GstCaps> caps{gst_device_get_caps(driver.device.get())})
        driver.formats = formatsFromCaps(caps.get());
    return driver;
}

std::optional<CaptureFrameRate> storedRate()
{
    // Accepts "N" or "N/D" with both parts positive. "30/0", "a/1", "1/2/3" and an empty setting
    // all give nothing.
    const QStringList parts = readSetting(QStringLiteral("capfps")).trimmed().split(QLatin1Char('/'));
    bool okNum = false, okDen = parts.size() == 1;
    const int numerator = parts.value(0).toInt(&okNum);
    const int denominator = parts.size() == 2 ? parts[1].toInt(&okDen) : 1;
    if (!okNum || !okDen || parts.size() > 2 || numerator <= 0 || denominator <= 0)
        return std::nullopt;
    return CaptureFrameRate{numerator, denominator};
}

} // namespace

void setWatchingMonitor(GstDeviceMonitor *monitor)
{
    // The pointer is only stored, so it must be cleared before that monitor is freed.
    watchingMonitor = monitor;
}

QString deviceSourceName(GstDevice *device)
{
    // V4L2 devices name their node; PipeWire and libcamera their own paths.
    if (const gst::Ptr<GstStructure> properties{gst_device_get_properties(device)})
        for (const char *key : {"device.path", "api.v4l2.path", "object.path", "api.libcamera.id"})
            if (const gchar *value = gst_structure_get_string(properties.get(), key))
                return QString::fromUtf8(value);
    // Used when none of the path keys is set.
    return QString::fromUtf8(gst::Ptr<gchar>(gst_device_get_display_name(device)).get());
}

VirtualSocket &VirtualSocket::instance()
{
    // Created on first use and shared for the process.
    static VirtualSocket socket;
    return socket;
}

void VirtualSocket::setPlugged(bool plugged)
{
    // changed is emitted only when the state really changes.
    if (plugged == plugged_)
        return;
    plugged_ = plugged;
    emit changed(plugged);
}

QList<CaptureFormat> formatsFromCaps(const GstCaps *caps)
{
    // Keyed by width and height, so raw and JPEG structures of one size merge into one format. The
    // keys iterate in ascending order, and that order decides ties of equal area after sorting.
    QMap<QPair<int, int>, QList<CaptureFrameRate>> bySize;
    for (guint i = 0; caps && i < gst_caps_get_size(caps); ++i) {
        const GstStructure *s = gst_caps_get_structure(caps, i);
        // Media types other than raw and JPEG are skipped.
        if (!gst_structure_has_name(s, "video/x-raw") && !gst_structure_has_name(s, "image/jpeg"))
            continue;
        const QList<CaptureFrameRate> rates = ratesOf(s);
        for (const QSize &size : sizesOf(s)) {
            auto &known = bySize[{size.width(), size.height()}];
            for (const CaptureFrameRate &r : rates)
                if (std::none_of(known.begin(), known.end(), [&](const auto &k) { return sameRate(k, r); }))
                    known.append(r);
        }
    }
    QList<CaptureFormat> formats;
    for (auto it = bySize.cbegin(); it != bySize.cend(); ++it)
        formats.append({it.key().first, it.key().second, it.value()});
    sortFormats(formats);
    return formats;
}

CaptureFormat chooseFormat(const Driver &driver)
{
    // Pictures and videos get the empty format, so the source may give anything.
    if (driver.kind != Driver::Kind::Test && driver.kind != Driver::Kind::Device)
        return {};
    const auto offered = [&](QSize size) {
        return std::find_if(driver.formats.begin(), driver.formats.end(), [&](const CaptureFormat &f) {
            return f.width == size.width() && f.height == size.height();
        });
    };
    int width = 0, height = 0;
    auto format = driver.formats.end();
    // The stored size is tried only when both settings read as integers.
    if (readSettingInt(QStringLiteral("capwidth"), width) && readSettingInt(QStringLiteral("capheight"), height))
        format = offered(QSize(width, height));
    if (format == driver.formats.end())
        format = offered(kDefaultSize);
    // When neither size is offered, the test camera takes its first format; that is the largest,
    // or the empty format when there are none. A device gets the empty format.
    if (format == driver.formats.end())
        return driver.kind == Driver::Kind::Test ? driver.formats.value(0) : CaptureFormat{};
    // The rate list stays empty unless the stored rate is among the offered ones; an empty list
    // leaves the framerate open.
    CaptureFormat chosen{format->width, format->height, {}};
    const auto rate = storedRate();
    if (rate && std::any_of(format->rates.begin(), format->rates.end(), [&](const auto &r) { return sameRate(r, *rate); }))
        chosen.rates.append(*rate);
    return chosen;
}

std::optional<Driver> findDriver(int index)
{
    // Without GStreamer there is no driver at all.
    if (!ensureGStreamer())
        return std::nullopt;
    const QString source = qEnvironmentVariable("XQPAI_CAMERA").trimmed();
    if (source.isEmpty())
        return deviceDriver(index);
    // The virtual camera exists only as index 0, and not while it is unplugged or set to "none".
    if (index != 0 || source == QLatin1String("none") || !VirtualSocket::instance().plugged())
        return std::nullopt;
    // mid(5) strips "test:"; for plain "test" it leaves an empty option string.
    if (source == QLatin1String("test") || source.startsWith(QLatin1String("test:")))
        return testDriver(source.mid(5));
    if (source.startsWith(QLatin1String("file:")))
        return fileDriver(source.mid(5));
    // Any other value gives no driver rather than falling back to the devices.
    return std::nullopt;
}

} // namespace xq::capture
