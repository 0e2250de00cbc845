// The program's version, set here and nowhere else: the version resource, the About box and the
// package name (tools/package.sh reads the three numbers from this file) follow it.
#pragma once

#define FS_VERSION_MAJOR 1
#define FS_VERSION_MINOR 1
#define FS_VERSION_PATCH 0

// The product name of the title (string 107), for the version resource.
#define FS_PRODUCT_NAME "Ostrel Fiscal Printer Server"

#define FS_VERSION_STR_(x) #x
#define FS_VERSION_STR(x) FS_VERSION_STR_(x)
// "1.1.0"
#define FS_VERSION_TEXT \
  FS_VERSION_STR(FS_VERSION_MAJOR) "." FS_VERSION_STR(FS_VERSION_MINOR) "." FS_VERSION_STR(FS_VERSION_PATCH)
