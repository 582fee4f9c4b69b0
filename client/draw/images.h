#ifndef IMAGES_H
#define IMAGES_H

class vesk_bitmap;

// Pictures the client carries in its own data (PNG, decoded at start-up):
// the logo drawn on the frame background (192 x 43, with alpha), the status
// bar's scroll-lock sign (21 x 21) and its five condition icons (17 x 17, in
// this order: not wielding, asleep, burning hands, shocking grasp, sickening
// touch).
extern vesk_bitmap *morvane_logo_bitmap;
extern vesk_bitmap *lock_bitmap;
extern vesk_bitmap *icon_bitmaps[5];

// Decodes every picture; needs the PNG image handler registered first.
void construct_all_images();

#endif
