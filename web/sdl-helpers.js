// SDL's audio code calls these page helpers without asking the linker for them; one function
// that names them as its dependencies, called once at start, brings them in.
mergeInto(LibraryManager.library, {
  merge_web_link_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  merge_web_link_sdl_helpers: function () {},
  // The canvas keeps what was drawn on it until it is drawn over (asked before SDL makes its
  // WebGL context): a frame then draws only what changed, and a still frame draws nothing.
  merge_web_keep_drawing_buffer__deps: ['$EGL'],
  merge_web_keep_drawing_buffer: function () {
    EGL.contextAttributes.preserveDrawingBuffer = true;
  },
});
