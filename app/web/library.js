// Names SDL's inline JavaScript uses without declaring them (its sound starts the browser's
// audio context on the first touch): linking this pulls them into the page's script.
mergeInto(LibraryManager.library, {
  brisko_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  brisko_sdl_helpers: function() {},
});
