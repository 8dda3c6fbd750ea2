// The page's sinf, cosf and tanf, in the C library's place: its own are exact for angles of
// any size, which costs the download a 3 KB table of the digits of 2/pi, and a game never
// turns further than a few thousand radians. A static link takes these, found first, and
// never pulls the library's (see engine/core/float_trig.h for how near they are).
#include "engine/core/float_trig.h"

extern "C" {
float sinf(float x) { return engine::SinF(x); }
float cosf(float x) { return engine::CosF(x); }
float tanf(float x) { return engine::TanF(x); }
}
