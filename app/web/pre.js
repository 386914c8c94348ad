// Runs before the program starts: the page's arguments (?arg=--region&arg=CN), files a
// test hands over (window.briskoFiles, path to text), the saved-data folder read back from
// IndexedDB before main() opens the preference store, and the page's test hooks.
Module['arguments'] = Module['arguments'] || new URLSearchParams(location.search).getAll('arg');
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  var files = (typeof window !== 'undefined' && window.briskoFiles) || {};
  Object.keys(files).forEach(function(path) {
    var slash = path.lastIndexOf('/');
    if (slash > 0) FS.mkdirTree(path.substring(0, slash));
    FS.writeFile(path, files[path]);
  });
  var saved = '/home/web_user/.local/share';
  FS.mkdirTree(saved);
  FS.mount(IDBFS, {}, saved);
  addRunDependency('brisko-saved-data');
  FS.syncfs(true, function(error) {
    // A browser without IndexedDB (a private window may have none) plays without keeping
    // anything; the preference store then says that it cannot save.
    if (error) console.warn('brisko: the saved data cannot be read (' + error + ')');
    removeRunDependency('brisko-saved-data');
  });
});
// The running game's state, as the scenario runner's snapshot has it (null before).
Module['briskoSnapshot'] = function() {
  return JSON.parse(UTF8ToString(Module['_brisko_snapshot']()));
};
Module['briskoReadFile'] = function(path) {
  return FS.readFile(path, {encoding: 'utf8'});
};
// SDL resumes its sound at the start of a touch, which some phones do not count as the
// player's answer; the end of a touch, a click and a key do, so they resume it too.
['touchend', 'click', 'keydown'].forEach(function(type) {
  window.addEventListener(type, function() {
    var sdl = Module['SDL2'];
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }, true);
});
