// Symbol visibility of the library: everything not marked here stays private.
#pragma once

#if defined(KELVARA_BUILDING)
#define KELVARA_API __attribute__((visibility("default")))
#else
#define KELVARA_API
#endif
