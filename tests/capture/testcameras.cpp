/*
 * Registers a static GStreamer plugin whose device provider reports "Test camera" devices, one per
 * node path in a process-wide list, so tests can plug and unplug cameras that a device monitor
 * finds. Each device builds a live videotestsrc showing the green pattern. A started provider
 * announces every node already plugged and records itself, so later plug and unplug calls reach
 * each running provider; probe builds a fresh device list from the nodes. installTestCameras
 * registers the plugin once per process, and plug or unplug only reach providers between their
 * start and stop.
 */
#include "testcameras.h"

#include "platform/gst.h"

#include <gst/gst.h>
#include <QList>
#include <QStringList>

namespace {

struct TestCamera {
    GstDevice parent;
};
struct TestCameraClass {
    GstDeviceClass parent_class;
};
struct TestCameraProvider {
    GstDeviceProvider parent;
};
struct TestCameraProviderClass {
    GstDeviceProviderClass parent_class;
};

G_DEFINE_TYPE(TestCamera, test_camera, GST_TYPE_DEVICE)
G_DEFINE_TYPE(TestCameraProvider, test_camera_provider, GST_TYPE_DEVICE_PROVIDER)

// The nodes plugged in now, and the providers that monitor them.
QStringList &pluggedNodes()
{
    // One list for the whole process, created on first use; it may hold the same node more than
    // once.
    static QStringList nodes;
    return nodes;
}
QList<GstDeviceProvider *> &startedProviders()
{
    // Holds a provider only between its start and stop callbacks, without taking a reference.
    static QList<GstDeviceProvider *> providers;
    return providers;
}

GstElement *createCameraElement(GstDevice *, const gchar *name)
{
    GstElement *source = gst_element_factory_make("videotestsrc", name);
    if (source) {
        // A live source makes frames on the clock as a capture device does.
        g_object_set(source, "is-live", TRUE, nullptr);
        // Sets the pattern enum by its nickname string.
        gst_util_set_object_arg(G_OBJECT(source), "pattern", "green");
    }
    return source;
}

void test_camera_class_init(TestCameraClass *klass)
{
    GST_DEVICE_CLASS(klass)->create_element = createCameraElement;
}
void test_camera_init(TestCamera *) {}

GstDevice *newCamera(const QString &node)
{
    GstCaps *caps = gst_caps_from_string("video/x-raw,width=640,height=480,framerate=30/1");
    GstStructure *properties =
        gst_structure_new("test-camera", "device.path", G_TYPE_STRING, node.toUtf8().constData(), nullptr);
    // The display name is what the window title shows, and device.path is the node that nodeOf
    // reads back and the watch reports.
    auto *device = GST_DEVICE(g_object_new(test_camera_get_type(), "display-name", "Test camera", "device-class",
                                           "Video/Source", "caps", caps, "properties", properties, nullptr));
    gst_caps_unref(caps);
    gst_structure_free(properties);
    return device;
}

QString nodeOf(GstDevice *device)
{
    GstStructure *properties = gst_device_get_properties(device);
    const QString node = QString::fromUtf8(gst_structure_get_string(properties, "device.path"));
    gst_structure_free(properties);
    return node;
}

GList *probeCameras(GstDeviceProvider *)
{
    GList *devices = nullptr;
    for (const QString &node : pluggedNodes())
        devices = g_list_append(devices, gst_object_ref_sink(newCamera(node)));
    return devices;
}

gboolean startProvider(GstDeviceProvider *provider)
{
    for (const QString &node : pluggedNodes())
        gst_device_provider_device_add(provider, newCamera(node));
    // Devices for nodes plugged later reach this provider through plugTestCamera.
    startedProviders().append(provider);
    return TRUE;
}

void stopProvider(GstDeviceProvider *provider)
{
    startedProviders().removeOne(provider);
}

void test_camera_provider_class_init(TestCameraProviderClass *klass)
{
    GstDeviceProviderClass *provider = GST_DEVICE_PROVIDER_CLASS(klass);
    provider->probe = probeCameras;
    provider->start = startProvider;
    provider->stop = stopProvider;
    gst_device_provider_class_set_static_metadata(provider, "Test cameras", "Video/Source", "Cameras of a test",
                                                  "xqpai");
}
void test_camera_provider_init(TestCameraProvider *) {}

gboolean registerProvider(GstPlugin *plugin)
{
    return gst_device_provider_register(plugin, "xqtestcameras", GST_RANK_PRIMARY, test_camera_provider_get_type());
}

void ensureRegistered()
{
    // Once per process: GStreamer keeps a registered plugin to the end.
    static const bool registered = xq::ensureGStreamer() &&
                                   gst_plugin_register_static(GST_VERSION_MAJOR, GST_VERSION_MINOR, "xqtestcameras",
                                                              "Cameras of a test", registerProvider, "1.0", "LGPL",
                                                              "xqpai", "xqpai", "https://localhost/");
    Q_UNUSED(registered);
}

} // namespace

namespace xq::test {

void installTestCameras()
{
    ensureRegistered();
}

void plugTestCamera(const QString &node)
{
    // A node plugged twice is listed twice and announced twice.
    pluggedNodes().append(node);
    for (GstDeviceProvider *provider : startedProviders())
        gst_device_provider_device_add(provider, newCamera(node));
}

void unplugTestCamera(const QString &node)
{
    // Every entry for the node goes, and every matching device of each provider is removed.
    pluggedNodes().removeAll(node);
    for (GstDeviceProvider *provider : startedProviders()) {
        // The list holds its own references, dropped by g_list_free_full below.
        GList *devices = gst_device_provider_get_devices(provider);
        for (GList *l = devices; l; l = l->next)
            if (nodeOf(GST_DEVICE(l->data)) == node)
                gst_device_provider_device_remove(provider, GST_DEVICE(l->data));
        g_list_free_full(devices, gst_object_unref);
    }
}

} // namespace xq::test
