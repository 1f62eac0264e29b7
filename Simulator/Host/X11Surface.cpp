#include "Simulator/Host/X11Surface.h"

#include "Simulator/Host/X11Connection.h"
#include "Simulator/Host/X11Errors.h"
#include "Simulator/Machine/Fatal.h"

#include <bit>
#include <cstdlib>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <utility>

namespace Host {

namespace {

int CompletionEvent(::Display* display)
{
    return XShmQueryExtension(display) ? XShmGetEventBase(display) + ShmCompletion : -1;
}

// The shift that puts a byte under `mask`, when the mask is a whole byte.
int ByteShift(unsigned long mask)
{
    for (int shift = 0; shift <= 24; shift += 8)
        if (mask == 0xFFul << shift)
            return shift;
    return -1;
}

bool Has32BitPixels(::Display* display, int depth)
{
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool found = false;
    for (int i = 0; i < count; ++i)
        found = found || (formats[i].depth == depth && formats[i].bits_per_pixel == 32);
    XFree(formats);
    return found;
}

} // namespace

std::optional<PixelFormat> ServerPixelFormat(::Display* display)
{
    int screen = DefaultScreen(display);
    const Visual* visual = DefaultVisual(display, screen);
    int red = ByteShift(visual->red_mask);
    int green = ByteShift(visual->green_mask);
    int blue = ByteShift(visual->blue_mask);
    if (visual->c_class != TrueColor || red < 0 || green < 0 || blue < 0 ||
        !Has32BitPixels(display, DefaultDepth(display, screen)))
        return std::nullopt;
    bool serverLittle = ImageByteOrder(display) == LSBFirst;
    bool hostLittle = std::endian::native == std::endian::little;
    auto place = [&](int shift) { return uint8_t(serverLittle == hostLittle ? shift : 24 - shift); };
    return PixelFormat{place(red), place(green), place(blue)};
}

X11Surface::X11Surface(::Display* display, ::Window window, uint32_t width, uint32_t height)
    : Connection(display),
      Target(window),
      CompletionType(CompletionEvent(display)),
      CanShare(CompletionType >= 0),
      Context(XCreateGC(display, window, 0, nullptr))
{
    // Once for the process: the program's window and the pacing view are on the same server.
    static bool told = false;
    if (!CanShare && !std::exchange(told, true))
        Sim::Warn("the X server has no MIT-SHM; the windows' images go through the connection (XPutImage)");
    Allocate(width, height);
}

X11Surface::~X11Surface()
{
    Release();
    XFreeGC(Connection, Context);
}

// The completion is taken out of the queue and the rest left there, for the window to take later.
// A put into a window that someone destroyed meanwhile fails and never completes.
bool X11Surface::Free()
{
    XEvent event;
    if (Reading && (XCheckTypedEvent(Connection, CompletionType, &event) || DestroyedByOthers(Target)))
        Reading = false;
    return !Reading && !X11Backlogged(Connection);
}

HostPixels X11Surface::Pixels(uint32_t width, uint32_t height)
{
    if (uint32_t(Image->width) != width || uint32_t(Image->height) != height) {
        Release();
        Allocate(width, height);
    }
    return HostPixels{reinterpret_cast<uint32_t*>(Image->data), width, height,
                      static_cast<uint32_t>(Image->bytes_per_line / 4)};
}

void X11Surface::Put()
{
    unsigned width = unsigned(Image->width);
    unsigned height = unsigned(Image->height);
    if (Shared) {
        // The server tells when it has read the image: until then it must not be drawn again.
        XShmPutImage(Connection, Target, Context, Image, 0, 0, 0, 0, width, height, True);
        Reading = true;
    } else {
        XPutImage(Connection, Target, Context, Image, 0, 0, 0, 0, width, height);
    }
    XFlush(Connection);
}

bool X11Surface::Took(const XEvent& event)
{
    if (event.type != CompletionType)
        return false;
    Reading = false;
    return true;
}

void X11Surface::Allocate(uint32_t width, uint32_t height)
{
    if (CanShare && AllocateShared(width, height))
        return;
    if (CanShare) {
        CanShare = false;
        Sim::Warn("the X server cannot share memory with the simulator; the window's images go through the "
                  "connection (XPutImage)");
    }
    AllocatePrivate(width, height);
}

bool X11Surface::AllocateShared(uint32_t width, uint32_t height)
{
    int screen = DefaultScreen(Connection);
    Image = XShmCreateImage(Connection, DefaultVisual(Connection, screen), unsigned(DefaultDepth(Connection, screen)),
                            ZPixmap, nullptr, &Segment, width, height);
    if (!Image)
        return false;
    Segment.shmid = shmget(IPC_PRIVATE, size_t(Image->bytes_per_line) * height, IPC_CREAT | 0600);
    void* memory = Segment.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(Segment.shmid, nullptr, 0);
    bool attached = memory != reinterpret_cast<void*>(-1);
    if (attached) {
        Segment.shmaddr = Image->data = static_cast<char*>(memory);
        Segment.readOnly = False;
        attached = X11Accepts(Connection, [this] { XShmAttach(Connection, &Segment); });
    }
    // Marked for removal at once: the segment goes when both sides have detached, even after a crash.
    if (Segment.shmid >= 0)
        shmctl(Segment.shmid, IPC_RMID, nullptr);
    if (attached) {
        Shared = true;
        return true;
    }
    if (memory != reinterpret_cast<void*>(-1))
        shmdt(memory);
    Image->data = nullptr;
    XDestroyImage(Image);
    Image = nullptr;
    Segment = XShmSegmentInfo{};
    return false;
}

void X11Surface::AllocatePrivate(uint32_t width, uint32_t height)
{
    int screen = DefaultScreen(Connection);
    Image = XCreateImage(Connection, DefaultVisual(Connection, screen), unsigned(DefaultDepth(Connection, screen)),
                         ZPixmap, 0, nullptr, width, height, 32, 0);
    if (!Image)
        Sim::HostFailure("Xlib could not make an image of " + std::to_string(width) + " x " + std::to_string(height) +
                         " for the window");
    // XDestroyImage frees the pixels with free().
    Image->data = static_cast<char*>(std::calloc(size_t(Image->bytes_per_line) * height, 1));
    if (!Image->data)
        Sim::HostFailure("no memory for the window's image");
}

// Detaching needs no wait for a put still being read: the server takes requests in order, so it
// has read the image before it detaches, and the segment lives while the server has it attached.
void X11Surface::Release()
{
    if (!Image)
        return;
    if (Shared) {
        XShmDetach(Connection, &Segment);
        XFlush(Connection);
        shmdt(Segment.shmaddr);
        Image->data = nullptr;
        Segment = XShmSegmentInfo{};
    }
    XDestroyImage(Image);
    Image = nullptr;
    Shared = false;
    Reading = false;
}

} // namespace Host
