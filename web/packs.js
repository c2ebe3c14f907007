// The game's files come in packs (tools/web/pack-assets, named in tools/web/packs.txt), which
// scripts/build-web lists in jewelkinBuild at the head of this script with their hashed names:
// the first is fetched at once, beside the wasm, and written under /assets before main(); the
// others are fetched one after another once the game asks (engine AssetPacks, when its title
// takes taps), each written in as it arrives and then announced to the game, which lets a
// screen waiting for it open.
(function () {
  if (typeof jewelkinBuild === 'undefined') return;
  var build = jewelkinBuild;
  var ROOT = '/assets';
  var located = Module.locateFile;
  Module.locateFile = function (path, prefix) {
    if (path === 'jewelkin.wasm') return build.wasm;
    return located ? located(path, prefix) : prefix + path;
  };

  // The pack's bytes, with onBytes(received) as they come; retried a few times when the network
  // fails on the way (a phone between cells), never when the server answers with an error.
  function download(pack, onBytes) {
    var attempt = 0;
    function once() {
      return fetch(pack.file).then(function (response) {
        if (!response.ok) throw new Error(pack.file + ': HTTP ' + response.status);
        var data = new Uint8Array(pack.bytes), got = 0;
        if (!response.body || !response.body.getReader) {
          return response.arrayBuffer().then(function (b) {
            if (b.byteLength !== pack.bytes) throw new Error(pack.file + ': wrong size');
            data.set(new Uint8Array(b));
            onBytes(pack.bytes);
            return data;
          });
        }
        var reader = response.body.getReader();
        function pump() {
          return reader.read().then(function (chunk) {
            if (chunk.done) {
              if (got !== pack.bytes) throw new Error(pack.file + ': ' + got + ' of ' + pack.bytes + ' bytes');
              return data;
            }
            if (got + chunk.value.length > pack.bytes) throw new Error(pack.file + ': too long');
            data.set(chunk.value, got);
            got += chunk.value.length;
            onBytes(got);
            return pump();
          });
        }
        return pump();
      }, function (err) {
        if (++attempt > 4) throw err;
        return new Promise(function (r) { setTimeout(r, 500 * attempt); }).then(once);
      });
    }
    return once();
  }

  // Every file of the pack under /assets, in place of one there before (the title's font cut).
  function install(pack, data) {
    for (var i = 0; i < pack.files.length; ++i) {
      var f = pack.files[i], path = ROOT + '/' + f[0];
      var slash = path.lastIndexOf('/');
      FS.mkdirTree(path.slice(0, slash));
      try { FS.unlink(path); } catch (e) {}
      FS.createDataFile(path.slice(0, slash), path.slice(slash + 1),
                        data.subarray(f[1], f[1] + f[2]), true, true, true);
    }
  }

  var first = build.packs[0];
  var firstData = download(first, function (got) {
    if (Module.setStatus) Module.setStatus('Downloading (' + got + '/' + first.bytes + ')');
  });
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    addRunDependency('jewelkin-pack-' + first.name);
    firstData.then(function (data) {
      install(first, data);
      removeRunDependency('jewelkin-pack-' + first.name);
    }, function (err) {
      abort('the game\'s files could not be downloaded (' + err.message + ')');
    });
  });

  // The packs still to come, for the game (engine AssetPacks): name, size and files of each.
  Module.jewelkinPendingPacks = function () {
    return JSON.stringify(build.packs.slice(1).map(function (p) {
      return { name: p.name, bytes: p.bytes, files: p.files.map(function (f) { return f[0]; }) };
    }));
  };
  // Once every file of the build is here the service worker (web/sw.js) may copy them for the
  // next visit and for offline ones: not sooner, or it would share a phone's network with the
  // first visit's own downloads.
  function allHere() {
    Module.jewelkinPacksDone = true;
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch(function (err) {
      console.info('jewelkin: no offline copy on this browser (' + err.message + ')');
    });
  }
  if (build.packs.length === 1) {
    Module.postRun = Module.postRun || [];
    Module.postRun.push(allHere);
  }
  var fetching = false;
  Module.jewelkinFetchPacks = function () {
    if (fetching) return;
    fetching = true;
    var tell = function (fn, types, args) { Module.ccall(fn, null, types, args); };
    build.packs.slice(1).reduce(function (before, pack) {
      return before.then(function () {
        return download(pack, function (got) {
          tell('jewelkin_pack_progress', ['string', 'number'], [pack.name, got]);
        }).then(function (data) {
          install(pack, data);
          tell('jewelkin_pack_arrived', ['string'], [pack.name]);
        });
      });
    }, Promise.resolve()).then(allHere, function (err) {
      console.error('jewelkin: the game\'s files could not be downloaded: ' + err.message);
      tell('jewelkin_pack_failed', ['string'], [err.message]);
    });
  };
})();
