// Runs before the game starts: the save folder is the page's IndexedDB store, read in before
// main() so that the game finds the player's record where it left it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var dir = '/save';
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency('jewelkin-save');
  FS.syncfs(true, function (err) {
    if (err) console.error('jewelkin: could not read the saved game: ' + err);
    removeRunDependency('jewelkin-save');
  });
  // Written back after every save (engine Prefs); a save made while one is under way is
  // written when it ends.
  var busy = false, again = false;
  Module.jewelkinSyncSave = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('jewelkin: could not store the saved game: ' + err);
      else Module.jewelkinSaves = (Module.jewelkinSaves || 0) + 1;
      if (again) { again = false; Module.jewelkinSyncSave(); }
    });
  };
  // True while a save is still on its way to the store (a page closed now would lose it).
  Module.jewelkinSavePending = function () { return busy || again; };
});
Module.arguments = ['--data-dir', '/save'].concat(
    Module.jewelkinSize ? ['--size', Module.jewelkinSize] : []);
