#pragma once
// A top-level window's backing store made at the window's size as the
// window is first exposed, just before Qt would make it for the first paint,
// and its memory given to the process at once (one madvise call) rather than
// a page fault at a time as that paint touches it: a window of 1152 x 921
// pixels is a thousand pages, and a virtual machine's page faults are slow.
// Made any earlier, the display server's copy of it (a pixmap of the same
// size) would keep the next round trip to the server waiting; made here, the
// server makes it while the window paints. It changes nothing that is
// painted. A backing store that is not an image in memory, or a system
// without the call, is left as Qt makes it.

class QWidget;

namespace platform {

// Call once the window has its native window (from its show event).
void PrepareBackingStoreAtFirstExpose(QWidget& window);

} // namespace platform
