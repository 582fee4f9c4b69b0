#ifndef WEB_HOST_H
#define WEB_HOST_H

// The game's web site, from which the sound pack is fetched over plain HTTP.
// The host is a build setting (MORVANE_WEB_HOST); the port is 80. The
// environment variable MORVANE_WEB ("host:port") overrides both at start-up
// (web_configure_from_environment, socket.h). Written only at start-up,
// before any download thread runs.
constexpr int WEB_HOST_SIZE = 256;

extern char global_web_host[WEB_HOST_SIZE];
extern int global_web_port;

#endif
