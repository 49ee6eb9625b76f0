// Runs inside the game's script before main: the command line from the page's address, the
// saved settings' folder in IndexedDB, and the page's window into the game (Module.spud).

// "?--scene=mainmenu&--offline" is the command line "--scene=mainmenu --offline": each
// parameter of the query string is one argument, as written (percent-decoded).
Module['arguments'] = (function () {
  var query = (typeof location !== 'undefined' && location.search) || '';
  return query.replace(/^\?/, '').split('&').filter(function (p) { return p.length > 0; })
    .map(function (p) { return decodeURIComponent(p.replace(/\+/g, ' ')); });
})();

// What the game keeps between visits (storage.cpp: /persist/spudworks) lives in IndexedDB;
// main waits until it is read. The files can be written only once the game's memory exists
// (preRun), but the database is opened as soon as the script has run (preInit), while the
// game's code still downloads and compiles; the read then finds it open.
Module['preInit'] = Module['preInit'] || [];
Module['preInit'].push(function () {
  if (IDBFS.getDB) IDBFS.getDB('/persist', function () {});
});
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/persist');
  FS.mount(IDBFS, {}, '/persist');
  addRunDependency('spud-persist');
  FS.syncfs(true, function (err) {
    if (err) console.error('spudworks: the saved settings could not be read: ' + err);
    removeRunDependency('spud-persist');
  });
});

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
