#ifndef VESK_SCREEN_H
#define VESK_SCREEN_H

#include <wx/gdicmn.h>

#include <vector>

class wxDC;
class wxWindow;
class vesk_bitmap;

// The roads from a pane's back buffer to its window on the screen.
//
// Direct road (X11): the pane's toolkit window is given an X window of its
// own when it is realized, and a blit copies the rectangle into a
// shared-memory image and puts it on that window with XShmPutImage (XPutImage
// when the X server shares no memory with us), then waits for the server to
// have done it. The server clips the image to what is visible of the window,
// child windows excluded, so the blit can happen at any time, not only inside
// a paint event. Measured on Xvfb, a 1000 x 700 frame takes a quarter of what
// a toolkit paint event takes for it and a tenth of a client DC.
//
// Paint road: inside a paint event, the rectangle becomes a cairo RGB24 image
// painted on the paint DC's cairo context. It is the road where there is no
// X11, on a scaled display (GDK_SCALE), and with an X visual other than 24/32
// bit TrueColor with 8-bit channels. (Once a pane has an X window of its own,
// what is drawn through its paint DC no longer reaches the screen, so
// exposures of such a pane take the direct road too.)
namespace vesk_screen {

// Called when the window has been realized: gives it its own X window.
void window_realized(wxWindow *window);

// Puts the rectangles of `bitmap` (pane coordinates, the same on the window)
// on the window now. Returns false when there is no direct road for this
// window; true when the pixels are on the screen, or when there is nothing to
// draw on yet (the window is not realized: it is painted when it is mapped).
bool blit(wxWindow *window, const vesk_bitmap &bitmap, const std::vector<wxRect> &rects);

// Paints `rect` of `bitmap` through a paint event's DC.
void paint(wxDC &dc, const vesk_bitmap &bitmap, const wxRect &rect);

} // namespace vesk_screen

#endif
