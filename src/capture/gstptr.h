#pragma once
#include <gst/gst.h>

#include <memory>

namespace xq::gst {

// Owning pointers for GStreamer and GLib objects, so that every early return
// releases what it took. GStreamer objects drop a reference; the other kinds
// have a release function of their own.
template <typename T>
void release(T *object)
{
    gst_object_unref(object);
}
inline void release(GstCaps *caps) { gst_caps_unref(caps); }
inline void release(GstSample *sample) { gst_sample_unref(sample); }
inline void release(GstStructure *structure) { gst_structure_free(structure); }
inline void release(GError *error) { g_error_free(error); }
inline void release(gchar *text) { g_free(text); }
// Device lists hold one object reference per entry.
inline void release(GList *list) { g_list_free_full(list, gst_object_unref); }

template <typename T>
struct Unref {
    void operator()(T *p) const { release(p); }
};

template <typename T>
using Ptr = std::unique_ptr<T, Unref<T>>;

// Takes over a reference the caller already owns.
template <typename T>
Ptr<T> adopt(T *p)
{
    return Ptr<T>(p);
}

// Turns a new element's floating reference into one the pointer owns.
inline Ptr<GstElement> sink(GstElement *element)
{
    if (element)
        gst_object_ref_sink(element);
    return Ptr<GstElement>(element);
}

} // namespace xq::gst
