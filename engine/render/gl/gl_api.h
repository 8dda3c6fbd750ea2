#pragma once
// One place that pulls in GL ES 3.0, so the web build can swap the header later.
#include <GLES3/gl3.h>
