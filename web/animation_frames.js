// The page steps the game on the browser's animation frames itself (app/web_main.cpp), so
// emscripten's Browser library (a main loop, full screen, pointer lock, file preloading) stays
// out of hop.js: a quarter of its weight. The one thing the OpenAL library asks of it is whether
// frames come from animation frames, to stop feeding sound while the page is hidden: they do.
mergeInto(LibraryManager.library, {
  $Browser__postset: '',
  $Browser: { mainLoop: { timingMode: 1 /* EM_TIMING_RAF */ } },
});
