// Runs before the game starts: the save folder /save is kept in the page's IndexedDB store,
// read in before main() so that the game finds the player's record where it left it, and
// written back after every save (engine Prefs) and when the page is hidden (web/index.html).
//
// The store keeps the layout the page has always used (database "/save", version 21, object
// store FILE_DATA with a timestamp index, one entry per path: {timestamp, mode, contents}), so
// the records of earlier visits are read as they are. A browser without the store (a private
// window, storage blocked) or with a full one is told to the player once by the page
// (Module.jewelkinStorageNotice) and the game plays on from memory.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var dir = '/save', dbName = '/save', version = 21, storeName = 'FILE_DATA';
  var db = null;
  // Paths kept in the store: the record and what the game moved aside, not the log (the page's
  // console has it, and it grows with every line).
  function kept(path) { return !/\/log(\.old)?\.txt$/.test(path); }
  function say(text) { console.info('[info] storage: ' + text); }
  function fault(kind, why) {
    say((kind === 'unavailable' ? 'no saved games on this browser: '
                                : 'the saved game could not be stored: ') + why);
    if (Module.jewelkinStorageNotice) Module.jewelkinStorageNotice(kind);
  }
  function describe(e) { return e ? (e.name ? e.name + ': ' : '') + (e.message || e) : 'unknown'; }

  FS.mkdir(dir);
  addRunDependency('jewelkin-save');
  var started = false;
  function ready() {
    if (started) return;
    started = true;
    removeRunDependency('jewelkin-save');
  }
  function unavailable(e) {
    db = null;
    fault('unavailable', describe(e));
    ready();
  }
  // Every entry of the store into the folder, directories first (their paths sort first).
  function readAll() {
    var entries = [];
    var tx;
    try {
      tx = db.transaction([storeName], 'readonly');
    } catch (e) {
      return unavailable(e);
    }
    var cursor = tx.objectStore(storeName).openCursor();
    cursor.onsuccess = function (e) {
      var c = e.target.result;
      if (c) {
        entries.push([String(c.key), c.value]);
        c.continue();
      }
    };
    tx.oncomplete = function () {
      entries.sort(function (a, b) { return a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0; });
      entries.forEach(function (kv) {
        var path = kv[0], entry = kv[1];
        if (path.indexOf(dir + '/') !== 0 || !entry || typeof entry.mode !== 'number') return;
        try {
          if (FS.isDir(entry.mode)) {
            FS.mkdirTree(path, entry.mode);
          } else if (FS.isFile(entry.mode) && entry.contents) {
            FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
            FS.writeFile(path, new Uint8Array(entry.contents));
          }
          if (entry.timestamp) FS.utime(path, +entry.timestamp, +entry.timestamp);
        } catch (err) {
          say('skipped ' + path + ' (' + describe(err) + ')');
        }
      });
      ready();
    };
    tx.onabort = function () { unavailable(tx.error); };
  }
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('IndexedDB is missing');
    var open = indexedDB.open(dbName, version);
    open.onupgradeneeded = function (e) {
      var upgraded = e.target.result, tx = e.target.transaction;
      var store = upgraded.objectStoreNames.contains(storeName)
                      ? tx.objectStore(storeName) : upgraded.createObjectStore(storeName);
      if (!store.indexNames.contains('timestamp'))
        store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    open.onsuccess = function () {
      db = open.result;
      readAll();
    };
    open.onerror = function (e) {
      e.preventDefault();
      unavailable(open.error);
    };
    open.onblocked = function () { say('waiting for another tab of the game to close its store'); };
  } catch (e) {
    unavailable(e);
  }

  // The folder's files and directories now (those kept), by path.
  function localEntries() {
    var out = {};
    var stack = [dir];
    while (stack.length) {
      var at = stack.pop();
      FS.readdir(at).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = at + '/' + name;
        var st = FS.stat(path);
        if (FS.isDir(st.mode)) {
          out[path] = { timestamp: st.mtime, mode: st.mode };
          stack.push(path);
        } else if (FS.isFile(st.mode) && kept(path)) {
          out[path] = { timestamp: st.mtime, mode: st.mode, contents: FS.readFile(path) };
        }
      });
    }
    return out;
  }
  // Writes the folder to the store at once: one transaction with every kept file, entries of
  // files gone from the folder removed. Transactions on the store run in the order they were
  // made, so a save made while another is on its way is not held back for it.
  var pending = 0, written = 0, told = false, refused = false;
  Module.jewelkinSyncSave = function () {
    if (!db) return;
    var entries, tx, store;
    try {
      entries = localEntries();
      tx = db.transaction([storeName], 'readwrite');
      store = tx.objectStore(storeName);
      Object.keys(entries).forEach(function (path) { store.put(entries[path], path); });
      store.getAllKeys().onsuccess = function (e) {
        e.target.result.forEach(function (key) {
          key = String(key);
          if (key.indexOf(dir + '/') === 0 && kept(key) && !entries[key]) store.delete(key);
        });
      };
    } catch (e) {
      if (tx) try { tx.abort(); } catch (ignored) {}
      failed(e);
      return;
    }
    ++pending;
    tx.oncomplete = function () {
      --pending;
      refused = false;
      Module.jewelkinSaves = ++written;
    };
    tx.onabort = function () {
      --pending;
      failed(tx.error);
    };
  };
  function failed(e) {
    refused = true;
    if (told) return say('still not stored: ' + describe(e));
    told = true;
    fault(e && e.name === 'QuotaExceededError' ? 'full' : 'refused', describe(e));
  }
  // True while a save is still on its way to the store (a page closed now would lose it).
  Module.jewelkinSavePending = function () { return pending > 0; };
  // True from a write the store refused (full, or denied) until one is stored again: a save made
  // meanwhile lives in memory only, and the game must not call it saved.
  Module.jewelkinStoreRefused = function () { return refused; };
});
Module.arguments = ['--data-dir', '/save'].concat(
    Module.jewelkinSize ? ['--size', Module.jewelkinSize] : []);
