/*
 * Decodes the embedded PNG data into global bitmaps that drawing code can share. The pointers stay
 * null until construct_all_images has run.
 */
#include "images.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include "vesk_bitmap.h"

#include "images_data.inc"

vesk_bitmap *morvane_logo_bitmap = nullptr;
vesk_bitmap *lock_bitmap = nullptr;
vesk_bitmap *icon_bitmaps[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};

// A picture that does not decode becomes a black bitmap of its documented
// size, so the panes that draw it never meet a null pointer.
static vesk_bitmap *decode_png(const unsigned char *data, size_t size, int width, int height)
{
    wxMemoryInputStream stream(data, size);
    wxImage image;
    if (image.LoadFile(stream, wxBITMAP_TYPE_PNG) && image.IsOk()) {
        // The bitmap takes its transparency from the alpha channel, so a picture without one is
        // given it here.
        if (!image.HasAlpha())
            image.InitAlpha();
        return new vesk_bitmap(image);
    }
    vesk_bitmap *fallback = new vesk_bitmap(width, height);
    fallback->Clear(vesk_BLACK);
    return fallback;
}

void construct_all_images()
{
    // The sizes passed here matter only when decoding fails; a decoded picture keeps its own.
    morvane_logo_bitmap = decode_png(image_morvane_logo, sizeof image_morvane_logo, 192, 43);
    lock_bitmap = decode_png(image_lock, sizeof image_lock, 21, 21);
    const unsigned char *icons[5] = {image_icon0, image_icon1, image_icon2, image_icon3, image_icon4};
    // sizeof has to name each array, because icons[i] is only a pointer. Both lists must keep the
    // same order.
    const size_t sizes[5] = {sizeof image_icon0, sizeof image_icon1, sizeof image_icon2, sizeof image_icon3,
                             sizeof image_icon4};
    for (int i = 0; i < 5; i++)
        icon_bitmaps[i] = decode_png(icons[i], sizes[i], 17, 17);
}
