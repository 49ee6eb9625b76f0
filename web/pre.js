// Runs inside the game's script before main: the command line from the page's address, the
// saved settings' folder in IndexedDB, and the page's window into the game (Module.spud).

// "?--scene=mainmenu&--offline" is the command line "--scene=mainmenu --offline": each
// parameter of the query string is one argument, as written (percent-decoded).
Module['arguments'] = (function () {
  var query = (typeof location !== 'undefined' && location.search) || '';
  return query.replace(/^\?/, '').split('&').filter(function (p) { return p.length > 0; })
    .map(function (p) { return decodeURIComponent(p.replace(/\+/g, ' ')); });
})();

// What the game keeps between visits (storage.cpp: /persist/spudworks) lives in IndexedDB, and
// main waits until it is in the file system. The files can be written only once the game's
// memory exists (preRun), but the database is read as soon as the script has run (preInit),
// while the game's code still downloads and compiles: by preRun the entries are usually there
// and go into the file system at once, without a wait on the database. The entries are stored
// as IDBFS keeps them (path -> {timestamp, mode, contents}), so the saves that follow
// (FS.syncfs(false), storage.cpp) find the folder in step with the database.
var spudSaved = { entries: null, error: null, then: null };
Module['preInit'] = Module['preInit'] || [];
Module['preInit'].push(function () {
  performance.mark('spud: script run');
  function done(error, entries) {
    spudSaved.error = error;
    spudSaved.entries = entries || [];
    if (spudSaved.then) spudSaved.then();
  }
  IDBFS.getDB('/persist', function (err, db) {
    if (err) return done(err);
    try {
      var store = db.transaction([IDBFS.DB_STORE_NAME], 'readonly').objectStore(IDBFS.DB_STORE_NAME);
      var keys = store.getAllKeys(), values = store.getAll();
      values.onsuccess = function () {
        done(null, keys.result.map(function (k, i) { return [k, values.result[i]]; }));
      };
      values.onerror = function (e) { e.preventDefault(); done(values.error); };
    } catch (e) {
      done(e);
    }
  });
});
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  performance.mark('spud: code instantiated');
  FS.mkdir('/persist');
  FS.mount(IDBFS, {}, '/persist');
  function store() {
    var error = spudSaved.error;
    // Parents before their files, as IDBFS itself restores them.
    spudSaved.entries.sort(function (a, b) { return a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0; });
    spudSaved.entries.forEach(function (e) {
      IDBFS.storeLocalEntry(e[0], e[1], function (err) { error = error || err; });
    });
    if (error) console.error('spudworks: the saved settings could not be read: ' + error);
    performance.mark('spud: saved settings read');
  }
  if (spudSaved.entries) return store();
  addRunDependency('spud-persist');
  spudSaved.then = function () {
    store();
    removeRunDependency('spud-persist');
  };
});

// The asset files come in two parts (web/asset_packages.mjs): what the start-up scene needs is
// preloaded before main; the rest (rest.data, its index rest.json) is fetched once the first
// picture is on screen and written into /assets, and then Module.spudAssetsArrived tells the
// game (src/engine/asset_files.cpp) that its scene loads need wait no longer. A run whose
// command line may read more than the start-up scene's files at its start (another first
// scene, a script, a recording, the scene check...) waits for the rest before main. Only these
// options leave the start as it is:
var spudQuickStart = ['--offline', '--seed', '--ads-', '--log', '--size', '--seconds', '--monkey',
  '--autoplay'];
Module['spudAssetsArrived'] = false;
function spudFetchRest(done) {
  function retry(e) {
    // The game waits on its splash meanwhile; a child's page keeps trying.
    console.error('spudworks: the game\'s files could not be fetched: ' + e + '; trying again');
    setTimeout(function () { spudFetchRest(done); }, 2000);
  }
  Promise.all([
    fetch('rest.json').then(function (r) { if (!r.ok) throw r.status; return r.json(); }),
    fetch('rest.data').then(function (r) { if (!r.ok) throw r.status; return r.arrayBuffer(); }),
  ]).then(function (got) {
    var index = got[0], bytes = new Uint8Array(got[1]);
    index.forEach(function (f) {
      FS.mkdirTree(f[0].slice(0, f[0].lastIndexOf('/')));
      FS.writeFile(f[0], bytes.subarray(f[1], f[2]), { canOwn: true });
    });
    Module['spudAssetsArrived'] = true;
    performance.mark('spud: the rest of the files');
    if (done) done();
  }, retry);
}
(function () {
  var quick = Module['arguments'].every(function (a) {
    return spudQuickStart.some(function (o) { return a === o || a.indexOf(o) === 0; });
  });
  if (quick) {
    var pageFirstFrame = Module['onFirstFrame'];
    Module['onFirstFrame'] = function () {
      if (pageFirstFrame) pageFirstFrame();
      spudFetchRest(null);
    };
    return;
  }
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    addRunDependency('spud-rest');
    spudFetchRest(function () { removeRunDependency('spud-rest'); });
  });
})();

// The debug log, as --log writes it: the last lines kept in a ring, numbered from the start.
var spudLog = { lines: [], total: 0, keep: 20000 };
Module['spudLogLine'] = function (line) {
  spudLog.lines[spudLog.total % spudLog.keep] = line;
  spudLog.total++;
};

function spudAsk(fn, name) {
  var text = Module['ccall'](fn, 'string', ['string'], [name || '']);
  return JSON.parse(text);
}

Module['spud'] = {
  // The object as the script's `dump NAME` prints it, or null.
  dump: function (name) { return spudAsk('spud_dump', name); },
  // Where a tap on the object goes, in the page's CSS pixels ({x, y}), or null.
  locate: function (name) {
    var p = spudAsk('spud_locate', name);
    if (!p) return null;
    var box = Module['canvas'].getBoundingClientRect();
    return { x: box.left + p.x * box.width / p.width, y: box.top + p.y * box.height / p.height };
  },
  // The scene now running: {scene: build index, name}.
  scene: function () { return spudAsk('spud_scene'); },
  // The log lines from number `from` on (those still kept), and the number of the next one.
  logSince: function (from) {
    var first = Math.max(from || 0, spudLog.total - spudLog.keep), out = [];
    for (var i = first; i < spudLog.total; i++) out.push(spudLog.lines[i % spudLog.keep]);
    return { lines: out, next: spudLog.total };
  },
};
// The last moment before main: the preloaded files are in place, the static constructors ran.
Module['onRuntimeInitialized'] = function () { performance.mark('spud: runtime ready'); };
