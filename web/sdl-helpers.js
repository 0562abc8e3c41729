// SDL's audio code calls these page helpers without asking the linker for them; one function
// that names them as its dependencies, called once at start, brings them in.
mergeInto(LibraryManager.library, {
  merge_web_link_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  merge_web_link_sdl_helpers: function () {},
});
