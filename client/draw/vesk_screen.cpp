#include "vesk_screen.h"

#include <wx/dc.h>
#include <wx/window.h>

#include <cairo.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <gdk/gdkx.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

#include <cstdint>
#include <vector>

#include "vesk_bitmap.h"

#ifdef GDK_WINDOWING_X11
namespace {

// What the direct road keeps for the one X display of the process: a GC for
// each of the two depths it draws on and one shared-memory image buffer that
// every pane's blit goes through. Blits are synchronous (each one waits for
// the server), so one buffer is never read by the server while it is filled.
struct x_road {
    Display *display = nullptr;
    GC gc24 = nullptr;
    GC gc32 = nullptr;
    bool shm_broken = false; // the server cannot attach our segments
    bool shm_attached = false;
    XShmSegmentInfo shm{};
    size_t shm_size = 0;
    std::vector<unsigned char> plain; // the image when there is no shared memory
};

x_road road;

bool host_is_little_endian()
{
    const uint32_t one = 1;
    return *reinterpret_cast<const unsigned char *>(&one) == 1;
}

// CopyToXrgb writes 0xXXRRGGBB words: the visual must have 8-bit channels at
// those places, 32 bits per pixel, and the server must read words in our
// byte order.
bool visual_takes_xrgb(Display *display, Visual *visual, int depth)
{
    if (!visual || (depth != 24 && depth != 32))
        return false;
    if (visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 || visual->blue_mask != 0xff)
        return false;
    if (ImageByteOrder(display) != (host_is_little_endian() ? LSBFirst : MSBFirst))
        return false;
    // Pixel sizes come with the connection and never change: looked up once.
    static Display *looked_up = nullptr;
    static bool depth_is_32_bits[2] = {false, false};
    if (looked_up != display) {
        looked_up = display;
        depth_is_32_bits[0] = depth_is_32_bits[1] = false;
        int count = 0;
        XPixmapFormatValues *formats = XListPixmapFormats(display, &count);
        for (int i = 0; i < count; ++i) {
            if (formats[i].depth == 24)
                depth_is_32_bits[0] = formats[i].bits_per_pixel == 32;
            if (formats[i].depth == 32)
                depth_is_32_bits[1] = formats[i].bits_per_pixel == 32;
        }
        if (formats)
            XFree(formats);
    }
    return depth_is_32_bits[depth == 32 ? 1 : 0];
}

// Whether blits can go straight to this window: an X11 window on a display
// that is not scaled, with a visual CopyToXrgb's words fit.
bool direct_road_possible(GdkWindow *gdk_window)
{
    if (!GDK_IS_X11_WINDOW(gdk_window) || gdk_window_get_scale_factor(gdk_window) != 1)
        return false;
    GdkVisual *gdk_visual = gdk_window_get_visual(gdk_window);
    return visual_takes_xrgb(GDK_WINDOW_XDISPLAY(gdk_window), gdk_x11_visual_get_xvisual(gdk_visual),
                             gdk_visual_get_depth(gdk_visual));
}

GC gc_for(Display *display, Window window, int depth)
{
    if (road.display != display) {
        // A second display connection is not something the client makes;
        // start afresh rather than use resources of another connection.
        road = x_road();
        road.display = display;
    }
    GC &gc = depth == 32 ? road.gc32 : road.gc24;
    if (!gc)
        gc = XCreateGC(display, window, 0, nullptr);
    return gc;
}

void shm_release()
{
    if (!road.shm_attached)
        return;
    XShmDetach(road.display, &road.shm);
    XSync(road.display, False);
    shmdt(road.shm.shmaddr);
    road.shm_attached = false;
    road.shm_size = 0;
}

// A shared segment of at least `bytes`, attached on both sides. A segment is
// removed as soon as both have attached it, so it goes away with the process
// whatever happens. A server that cannot attach (another machine) is not
// asked again.
bool shm_reserve(GdkDisplay *gdk_display, size_t bytes)
{
    if (road.shm_broken)
        return false;
    if (road.shm_attached && road.shm_size >= bytes)
        return true;
    Display *display = road.display;
    if (!road.shm_attached && !XShmQueryExtension(display)) {
        road.shm_broken = true;
        return false;
    }
    shm_release();
    const size_t step = 1 << 20;
    size_t size = (bytes + step - 1) / step * step;
    int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void *address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void *>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    road.shm.shmid = id;
    road.shm.shmaddr = static_cast<char *>(address);
    road.shm.readOnly = True;
    gdk_x11_display_error_trap_push(gdk_display);
    Status attached = XShmAttach(display, &road.shm);
    XSync(display, False);
    bool failed = gdk_x11_display_error_trap_pop(gdk_display) != 0 || !attached;
    shmctl(id, IPC_RMID, nullptr);
    if (failed) {
        shmdt(address);
        road.shm_broken = true;
        return false;
    }
    road.shm_attached = true;
    road.shm_size = size;
    return true;
}

} // namespace
#endif

namespace vesk_screen {

void window_realized(wxWindow *window)
{
#ifdef GDK_WINDOWING_X11
    GdkWindow *gdk_window = window->GTKGetDrawingWindow();
    if (gdk_window && direct_road_possible(gdk_window))
        gdk_window_ensure_native(gdk_window);
#endif
}

bool blit(wxWindow *window, const vesk_bitmap &bitmap, const std::vector<wxRect> &rects)
{
#ifdef GDK_WINDOWING_X11
    GdkWindow *gdk_window = window->GTKGetDrawingWindow();
    if (!gdk_window)
        return true;
    // A scaled display (GDK_SCALE) has more screen pixels than the buffer:
    // the toolkit's paint scales it.
    if (!direct_road_possible(gdk_window))
        return false;
    if (!gdk_window_has_native(gdk_window) && !gdk_window_ensure_native(gdk_window))
        return false;
    GdkVisual *gdk_visual = gdk_window_get_visual(gdk_window);
    Display *display = GDK_WINDOW_XDISPLAY(gdk_window);
    Visual *visual = gdk_x11_visual_get_xvisual(gdk_visual);
    int depth = gdk_visual_get_depth(gdk_visual);
    const wxRect bounds(0, 0, bitmap.GetWidth(), bitmap.GetHeight());
    std::vector<wxRect> parts;
    size_t bytes = 0;
    for (const wxRect &rect : rects) {
        wxRect r = rect.Intersect(bounds);
        if (r.IsEmpty())
            continue;
        parts.push_back(r);
        bytes += static_cast<size_t>(r.width) * r.height * 4;
    }
    if (parts.empty())
        return true;
    Window xid = GDK_WINDOW_XID(gdk_window);
    GC gc = gc_for(display, xid, depth);
    GdkDisplay *gdk_display = gdk_window_get_display(gdk_window);

    // The window may go away on the server's side before the toolkit knows;
    // such an error must not end the program.
    gdk_x11_display_error_trap_push(gdk_display);
    bool shared = shm_reserve(gdk_display, bytes);
    unsigned char *pixels;
    if (shared) {
        pixels = reinterpret_cast<unsigned char *>(road.shm.shmaddr);
    } else {
        road.plain.resize(bytes);
        pixels = road.plain.data();
    }
    // Each rectangle has its own stretch of the buffer, so all of them go in
    // one batch and one wait.
    for (const wxRect &r : parts) {
        size_t stride = static_cast<size_t>(r.width) * 4;
        bitmap.CopyToXrgb(r, pixels, stride);
        char *data = reinterpret_cast<char *>(pixels);
        if (shared) {
            XImage *image = XShmCreateImage(display, visual, depth, ZPixmap, data, &road.shm, r.width, r.height);
            if (image) {
                if (static_cast<size_t>(image->bytes_per_line) == stride)
                    XShmPutImage(display, xid, gc, image, 0, 0, r.x, r.y, r.width, r.height, False);
                XFree(image); // the header only: the pixels are the segment's
            }
        } else {
            XImage *image =
                XCreateImage(display, visual, depth, ZPixmap, 0, data, r.width, r.height, 32, static_cast<int>(stride));
            if (image) {
                XPutImage(display, xid, gc, image, 0, 0, r.x, r.y, r.width, r.height);
                image->data = nullptr;
                XDestroyImage(image);
            }
        }
        pixels += stride * r.height;
    }
    // Waits for the server: the buffer can be filled again, and the pixels
    // are on the screen when the pane's repaint returns. An error means the
    // window is gone: there is nothing left to show then.
    int error = gdk_x11_display_error_trap_pop(gdk_display);
    static_cast<void>(error);
    return true;
#else
    return false;
#endif
}

void paint(wxDC &dc, const vesk_bitmap &bitmap, const wxRect &rect)
{
    wxRect r = rect.Intersect(wxRect(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
    if (r.IsEmpty())
        return;
    cairo_t *cr = static_cast<cairo_t *>(dc.GetImpl()->GetCairoContext());
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.width, r.height);
    if (!cr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        dc.SetClippingRegion(r);
        dc.DrawBitmap(bitmap, 0, 0, false);
        dc.DestroyClippingRegion();
        return;
    }
    cairo_surface_flush(surface);
    bitmap.CopyToXrgb(r, cairo_image_surface_get_data(surface),
                      static_cast<size_t>(cairo_image_surface_get_stride(surface)));
    cairo_surface_mark_dirty(surface);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, r.x, r.y);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

} // namespace vesk_screen
