/*
 * Defines the web host and port globals, with "localhost" as fallback host.
 */
#include "web_host.h"

#ifndef MORVANE_WEB_HOST
#define MORVANE_WEB_HOST "localhost"
#endif

char global_web_host[WEB_HOST_SIZE] = MORVANE_WEB_HOST;
int global_web_port = 80;
