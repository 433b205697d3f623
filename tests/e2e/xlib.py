# SPDX-License-Identifier: MIT
"""The few Xlib calls the end-to-end tests and the real-program benchmark
make through ctypes, declared once: a connection made with a given
authorization cookie, which process serves it, the close request a window
manager sends, and, for pollers that must be quicker than a command-line
tool, a window found by its title, its size and one row of its pixels.

Xlib's default error handler ends the process; a window that went a moment
ago is an ordinary event to a test, so ignore_errors() puts a handler in its
place that ignores every error.
"""

import ctypes
import ctypes.util
import os
import socket
import struct


class XlibError(Exception):
    pass


class _XClientMessageEvent(ctypes.Structure):
    # Only the fields up to the data; XEvent is a union of 24 longs, so the
    # structure is padded there.
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int),
        ("y", ctypes.c_int),
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("border_width", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("visual", ctypes.c_void_p),
        ("root", ctypes.c_ulong),
        ("c_class", ctypes.c_int),
        ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int),
        ("backing_store", ctypes.c_int),
        ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong),
        ("save_under", ctypes.c_int),
        ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int),
        ("map_state", ctypes.c_int),
        ("all_event_masks", ctypes.c_long),
        ("your_event_mask", ctypes.c_long),
        ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int),
        ("screen", ctypes.c_void_p),
    ]


class _XImage(ctypes.Structure):
    # The leading fields of XImage, up to the pixel layout.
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
    ]


_CLIENT_MESSAGE = 33
_IS_VIEWABLE = 2
_Z_PIXMAP = 2
_ALL_PLANES = 0xFFFFFFFF
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)

_x11 = None
_ignoring = None


def library():
    """libX11 with the prototypes of the calls used here."""
    global _x11
    if _x11 is not None:
        return _x11
    path = ctypes.util.find_library("X11")
    if path is None:
        raise XlibError("libX11 not found")
    x = ctypes.CDLL(path)
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XQueryTree.argtypes = [
        ctypes.c_void_p,
        ctypes.c_ulong,
        ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
        ctypes.POINTER(ctypes.c_uint),
    ]
    x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
    x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_XWindowAttributes)]
    x.XGetImage.restype = ctypes.POINTER(_XImage)
    x.XGetImage.argtypes = [
        ctypes.c_void_p,
        ctypes.c_ulong,
        ctypes.c_int,
        ctypes.c_int,
        ctypes.c_uint,
        ctypes.c_uint,
        ctypes.c_ulong,
        ctypes.c_int,
    ]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
    x.XSetErrorHandler.restype = ctypes.c_void_p
    x.XSetAuthorization.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    x.XConnectionNumber.argtypes = [ctypes.c_void_p]
    _x11 = x
    return x


def ignore_errors():
    """From now on X errors (a window that has gone) are ignored, for the whole process."""
    global _ignoring
    if _ignoring is None:
        _ignoring = _ERROR_HANDLER(lambda display, event: 0)
        library().XSetErrorHandler(_ignoring)


COOKIE_PROTOCOL = b"MIT-MAGIC-COOKIE-1"


class Display:
    """A connection to an X display.

    With a `cookie` (the bytes of an MIT-MAGIC-COOKIE-1) the connection
    offers that cookie and nothing else, whatever XAUTHORITY says; without
    one, Xlib reads XAUTHORITY as usual.
    """

    def __init__(self, name, cookie=None):
        self.x = library()
        if cookie is None:
            self.dpy = self.x.XOpenDisplay(name.encode())
        else:
            # The authorization Xlib offers is one for the whole process:
            # set for this connection only, then the usual one again.
            self.x.XSetAuthorization(COOKIE_PROTOCOL, len(COOKIE_PROTOCOL), cookie, len(cookie))
            try:
                self.dpy = self.x.XOpenDisplay(name.encode())
            finally:
                self.x.XSetAuthorization(None, 0, None, 0)
        if not self.dpy:
            raise XlibError(f"cannot open display {name}")
        self.root = self.x.XDefaultRootWindow(self.dpy)

    def server_pid(self):
        """The process at the other end of the connection, as the kernel knows it."""
        fd = self.x.XConnectionNumber(self.dpy)
        with socket.socket(fileno=os.dup(fd)) as peer:
            if peer.family != socket.AF_UNIX:
                raise XlibError("not a local connection: the server's process is unknown")
            creds = peer.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, struct.calcsize("3i"))
        return struct.unpack("3i", creds)[0]

    def close(self):
        if self.dpy:
            self.x.XCloseDisplay(self.dpy)
            self.dpy = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def send_delete_window(self, window):
        """WM_DELETE_WINDOW, exactly the close request a window manager sends."""
        event = _XEvent()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = self.x.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = self.x.XInternAtom(self.dpy, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        if not self.x.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(event)):
            raise XlibError("XSendEvent failed")
        self.x.XFlush(self.dpy)

    def find_viewable(self, title_regex):
        """A viewable child of the root window whose name matches, or None."""
        root_ret, parent_ret = ctypes.c_ulong(), ctypes.c_ulong()
        children = ctypes.POINTER(ctypes.c_ulong)()
        count = ctypes.c_uint()
        if not self.x.XQueryTree(
            self.dpy, self.root, ctypes.byref(root_ret), ctypes.byref(parent_ret), ctypes.byref(children), ctypes.byref(count)
        ):
            return None
        try:
            for i in range(count.value):
                w = children[i]
                name = ctypes.c_char_p()
                if not self.x.XFetchName(self.dpy, w, ctypes.byref(name)) or not name.value:
                    continue
                title = name.value.decode("utf-8", "replace")
                self.x.XFree(name)
                if not title_regex.search(title):
                    continue
                attrs = _XWindowAttributes()
                if self.x.XGetWindowAttributes(self.dpy, w, ctypes.byref(attrs)) and attrs.map_state == _IS_VIEWABLE:
                    return w
        finally:
            if children:
                self.x.XFree(children)
        return None

    def size(self, window):
        attrs = _XWindowAttributes()
        if not self.x.XGetWindowAttributes(self.dpy, window, ctypes.byref(attrs)):
            return None
        return attrs.width, attrs.height

    def row(self, window, y, width):
        """The pixels (0xRRGGBB) of row y (from the top) of the window, or None."""
        image = self.x.XGetImage(self.dpy, window, 0, y, width, 1, _ALL_PLANES, _Z_PIXMAP)
        if not image:
            return None
        try:
            im = image.contents
            if im.bits_per_pixel != 32:
                raise XlibError(f"{im.bits_per_pixel} bits per pixel: the poller expects 32")
            raw = ctypes.string_at(im.data, im.width * 4)
            return [int.from_bytes(raw[i : i + 3], "little") for i in range(0, len(raw), 4)]
        finally:
            self.x.XFree(image.contents.data)
            self.x.XFree(image)
