"""The few Xlib calls the end-to-end tests need, through ctypes (no third-party modules).

Screenshots of the root window (XGetImage is far quicker than running `import` for every look
a player takes), the desktop's close request (a WM_DELETE_WINDOW client message, which is what
a window manager sends when the player clicks a window's close box), and a log of what
happens to a window's properties and size, so a test can tell how the program went away.
"""

import ctypes
import ctypes.util

_ZPIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(-1 & 0xFFFFFFFFFFFFFFFF)
_CLIENT_MESSAGE = 33
_PROPERTY_NOTIFY = 28
_CONFIGURE_NOTIFY = 22
_DESTROY_NOTIFY = 17
_UNMAP_NOTIFY = 18
_STRUCTURE_NOTIFY_MASK = 1 << 17
_PROPERTY_CHANGE_MASK = 1 << 22


class _XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
        ("red_mask", ctypes.c_ulong),
        ("green_mask", ctypes.c_ulong),
        ("blue_mask", ctypes.c_ulong),
    ]


# Every X event starts with these fields; most go on with the window it is about.
_EVENT_HEADER = [
    ("type", ctypes.c_int),
    ("serial", ctypes.c_ulong),
    ("send_event", ctypes.c_int),
    ("display", ctypes.c_void_p),
]


class _AnyEvent(ctypes.Structure):
    _fields_ = _EVENT_HEADER + [("window", ctypes.c_ulong)]


class _ClientMessageEvent(ctypes.Structure):
    _fields_ = _AnyEvent._fields_ + [
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class _PropertyEvent(ctypes.Structure):
    _fields_ = _AnyEvent._fields_ + [("atom", ctypes.c_ulong), ("time", ctypes.c_ulong), ("state", ctypes.c_int)]


class _ConfigureEvent(ctypes.Structure):
    _fields_ = _EVENT_HEADER + [
        ("event", ctypes.c_ulong),
        ("window", ctypes.c_ulong),
        ("x", ctypes.c_int),
        ("y", ctypes.c_int),
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
    ]


class _XEvent(ctypes.Union):
    _fields_ = [
        ("type", ctypes.c_int),
        ("any", _AnyEvent),
        ("client", _ClientMessageEvent),
        ("property", _PropertyEvent),
        ("configure", _ConfigureEvent),
        ("pad", ctypes.c_long * 24),
    ]


def _load_xlib():
    name = ctypes.util.find_library("X11") or "libX11.so.6"
    lib = ctypes.CDLL(name)
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XGetImage.restype = ctypes.POINTER(_XImage)
    lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    lib.XFree.argtypes = [ctypes.c_void_p]
    lib.XInternAtom.restype = ctypes.c_ulong
    lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.XGetAtomName.restype = ctypes.c_void_p
    lib.XGetAtomName.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    lib.XFlush.argtypes = [ctypes.c_void_p]
    lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.XPending.argtypes = [ctypes.c_void_p]
    lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
    lib.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    lib.XSetErrorHandler.restype = ctypes.c_void_p
    lib.XSetErrorHandler.argtypes = [ctypes.c_void_p]
    return lib


_ERROR_HANDLER_TYPE = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


@_ERROR_HANDLER_TYPE
def _ignore_x_errors(_display, _error):
    # A window that vanished between two calls (the program ending) is not a test failure by
    # itself; the tests look at the process instead. Xlib's default handler would exit().
    return 0


class Shot:
    """An RGB picture of part of the screen; pixel(x, y) takes screen coordinates."""

    def __init__(self, x0, y0, width, height, rgb):
        self.x0, self.y0, self.width, self.height = x0, y0, width, height
        self.rgb = rgb  # bytes, 3 per pixel, row after row

    def pixel(self, x, y):
        i = ((y - self.y0) * self.width + (x - self.x0)) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def pixels(self, x, y, w, h, step=1):
        """Every step-th pixel of the box (screen coordinates), as (r, g, b) tuples."""
        out = []
        for yy in range(y, y + h, step):
            for xx in range(x, x + w, step):
                out.append(self.pixel(xx, yy))
        return out


class Display:
    def __init__(self, name):
        self._x = _load_xlib()
        self._x.XSetErrorHandler(ctypes.cast(_ignore_x_errors, ctypes.c_void_p))
        self._d = self._x.XOpenDisplay(name.encode())
        if not self._d:
            raise RuntimeError("cannot open X display " + name)
        self._root = self._x.XDefaultRootWindow(self._d)
        self._watched = None

    def close(self):
        if self._d:
            self._x.XCloseDisplay(self._d)
            self._d = None

    def grab(self, x=0, y=0, width=640, height=480):
        img = self._x.XGetImage(self._d, self._root, x, y, width, height, _ALL_PLANES, _ZPIXMAP)
        if not img:
            raise RuntimeError("XGetImage failed")
        try:
            im = img.contents
            if im.bits_per_pixel != 32:
                raise RuntimeError("expected a 32-bit screen, got %d bits per pixel" % im.bits_per_pixel)
            raw = ctypes.string_at(im.data, im.bytes_per_line * im.height)
            rgb = bytearray(width * height * 3)
            for row in range(height):
                line = raw[row * im.bytes_per_line: row * im.bytes_per_line + width * 4]
                # Little-endian 0x00RRGGBB words: bytes B, G, R, X.
                rgb[row * width * 3 + 0: (row + 1) * width * 3: 3] = line[2::4]
                rgb[row * width * 3 + 1: (row + 1) * width * 3: 3] = line[1::4]
                rgb[row * width * 3 + 2: (row + 1) * width * 3: 3] = line[0::4]
            return Shot(x, y, width, height, bytes(rgb))
        finally:
            self._x.XFree(img.contents.data)
            self._x.XFree(img)

    def ask_to_close(self, window):
        """What a window manager does when the player closes a window: WM_DELETE_WINDOW."""
        ev = _XEvent()
        ev.client.type = _CLIENT_MESSAGE
        ev.client.window = window
        ev.client.message_type = self._x.XInternAtom(self._d, b"WM_PROTOCOLS", 0)
        ev.client.format = 32
        ev.client.data[0] = self._x.XInternAtom(self._d, b"WM_DELETE_WINDOW", 0)
        ev.client.data[1] = 0  # CurrentTime
        self._x.XSendEvent(self._d, window, 0, 0, ctypes.byref(ev))
        self._x.XFlush(self._d)

    def focus(self, window=None):
        """Gives the keyboard to `window`, or to the root window (as when the player clicks
        another program) when None."""
        self._x.XSetInputFocus(self._d, window or self._root, 1, 0)  # RevertToPointerRoot, CurrentTime
        self._x.XSync(self._d, 0)

    def watch(self, window):
        """Starts recording property changes, moves and resizes, and the end of `window`."""
        self._watched = window
        self._x.XSelectInput(self._d, window, _STRUCTURE_NOTIFY_MASK | _PROPERTY_CHANGE_MASK)
        self._x.XSync(self._d, 0)

    def watched_events(self):
        """What happened to the watched window since watch(): ("property", name),
        ("configure", w, h), ("unmap",), ("destroy",)."""
        self._x.XSync(self._d, 0)
        out = []
        ev = _XEvent()
        while self._x.XPending(self._d):
            self._x.XNextEvent(self._d, ctypes.byref(ev))
            if ev.type == _PROPERTY_NOTIFY:
                name_ptr = self._x.XGetAtomName(self._d, ev.property.atom)
                name = ctypes.string_at(name_ptr).decode() if name_ptr else "?"
                if name_ptr:
                    self._x.XFree(name_ptr)
                out.append(("property", name))
            elif ev.type == _CONFIGURE_NOTIFY:
                out.append(("configure", ev.configure.width, ev.configure.height))
            elif ev.type == _UNMAP_NOTIFY:
                out.append(("unmap",))
            elif ev.type == _DESTROY_NOTIFY:
                out.append(("destroy",))
        return out
