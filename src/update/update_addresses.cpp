// The addresses one executable's update check uses. Compiled for each
// executable on its own (tavrelle_update_addresses in src/CMakeLists.txt),
// with the build's settings or, in the tests, the loopback hosts'.
#include "update/update.h"

#ifndef TAVRELLE_UPDATE_URL
#error "the build sets TAVRELLE_UPDATE_URL"
#endif
#ifndef TAVRELLE_DOWNLOAD_URL
#error "the build sets TAVRELLE_DOWNLOAD_URL"
#endif
#ifndef TAVRELLE_UPDATE_CA
#error "the build sets TAVRELLE_UPDATE_CA"
#endif

const Text updateFileAddress = TAVRELLE_UPDATE_URL;
const Text downloadPageAddress = TAVRELLE_DOWNLOAD_URL;
const char* const updateAuthorityFile = TAVRELLE_UPDATE_CA;
