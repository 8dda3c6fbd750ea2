#!/bin/sh
# The Closure Compiler as emscripten calls it, from the jar npm put beside this script.
exec java -jar "$(dirname "$0")/node_modules/google-closure-compiler-java/compiler.jar" "$@"
