#ifndef CLIENT_IMAGES_H
#define CLIENT_IMAGES_H

// The client's built-in pictures (icons, the lock, the logo), loaded once per
// test program as the application's start-up loads them.
#include <wx/image.h>

#include "images.h"

inline void load_client_images()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!lock_bitmap)
        construct_all_images();
}

#endif
