#pragma once

namespace engine {

// Sine, cosine and tangent of a float, computed in double and rounded once: within one unit
// in the last place of the exact value for every angle under 4e8 radians; beyond, 0 (the
// cosine 1). The C library's float trigonometry is exact for any angle, which
// costs it a 3 KB table of 2/pi digits; a game never turns that far, so the page uses these.
float SinF(float x);
float CosF(float x);
float TanF(float x);

}  // namespace engine
