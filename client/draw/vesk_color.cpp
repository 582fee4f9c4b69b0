/*
 * Defines the shared colours once for the whole client; the constexpr constructor gives them their
 * values before any run-time initialiser can read them.
 */
#include "vesk_color.h"

const vesk_color vesk_RED(255, 0, 0);
const vesk_color vesk_YELLOW(255, 255, 0);
const vesk_color vesk_GREEN(0, 255, 0);
const vesk_color vesk_CYAN(0, 255, 255);
const vesk_color vesk_BLUE(0, 0, 255);
const vesk_color vesk_PURPLE(255, 0, 255);
const vesk_color vesk_BLACK(0, 0, 0);
const vesk_color vesk_DARK_GREY(64, 64, 64);
const vesk_color vesk_GREY(128, 128, 128);
const vesk_color vesk_LIGHT_GREY(192, 192, 192);
const vesk_color vesk_WHITE(255, 255, 255);
