// The page's side of the game (run before the program): the data directory on the
// browser's persistent storage, audio after the first tap, the back gesture, the script hook.
/* global Module, FS, MEMFS, IDBFS, ENV, addRunDependency, removeRunDependency */

// Copies of the data directory to persistent storage (IndexedDB). Whatever changes a file or
// folder under it (a write, a truncation, a new file or name, a removal, a new mode) is seen
// by the file system itself, so every store of the game reaches the storage without a call
// of its own: a copy at most half a second after a change and at once when the page is hidden
// or closed; one copy at a time, a change during a copy is served by another copy right after
// it. A crashing tab loses at most the changes of its last second.
const dataCopies = (function () {
  const kDelayMs = 500;
  let mount = null;
  let stored = null;      // what the storage holds: path -> modification time (null: unknown)
  let changes = 0;        // changes of the data directory so far
  let storedThrough = 0;  // how many of them the storage holds
  let copies = 0;         // copies made
  let copying = false;
  let again = false;
  let timer = null;
  function copy() {
    if (timer !== null) { clearTimeout(timer); timer = null; }
    if (copying) { again = true; return; }
    copying = true;
    try {
      Module._drone_flush_stores();
    } catch (error) {
      // The program has stopped (a crash): its files are copied as they are.
    }
    const through = changes;
    copyToStorage(mount, stored, function (error, nowStored) {
      copying = false;
      stored = nowStored;
      if (error) {
        console.error('drone-climb: cannot store the data: ' + error + '; trying again with the next change');
      } else {
        storedThrough = through;
        copies++;
      }
      if (again) { again = false; storeNow(); }
    });
  }
  function storeNow() {
    if (storedThrough !== changes) copy();
  }
  function changed() {
    changes++;
    if (timer === null) timer = setTimeout(function () { timer = null; storeNow(); }, kDelayMs);
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') storeNow();
  });
  window.addEventListener('pagehide', storeNow);
  window.addEventListener('beforeunload', storeNow);
  return {
    // The data directory's mount, once the stored data is in it (loaded: without an error).
    start: function (dataMount, loaded) {
      mount = dataMount;
      try {
        stored = loaded ? localTimes(mount) : null;
      } catch (error) {
        stored = null;  // the first copy compares with the storage itself
      }
      watchMount(mount, changed);
    },
    storeNow: storeNow,
    copies: function () { return copies; },
    copying: function () { return copying; },
    stored: function () { return storedThrough === changes; },
  };
})();

// The mount's files and folders: path -> modification time.
function localTimes(mount) {
  const times = {};
  IDBFS.getLocalSet(mount, function (error, local) {
    if (error) throw error;
    for (const path in local.entries) times[path] = local.entries[path].timestamp.getTime();
  });
  return times;
}

// One copy of the mount to the storage, its transaction begun before this returns (a page
// being closed may run no later callback): the entries whose time differs from `stored`, and
// the removal of those gone. done(error, stored) follows with what the storage holds then. An
// entry that cannot be read is left as the storage had it (and reported); with `stored`
// unknown, IDBFS first reads what the storage holds.
function copyToStorage(mount, stored, done) {
  let times;
  try {
    times = localTimes(mount);
  } catch (error) {
    done(error, stored);
    return;
  }
  const db = IDBFS.dbs[mount.mountpoint];
  if (stored === null || !db) {
    FS.syncfs(false, function (error) { done(error, error ? stored : times); });
    return;
  }
  let transaction, files;
  try {
    transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    files = transaction.objectStore(IDBFS.DB_STORE_NAME);
  } catch (error) {
    done(error, stored);
    return;
  }
  const now = {};
  let unreadable = null;
  for (const path in times) {
    if (stored[path] === times[path]) {
      now[path] = times[path];
      continue;
    }
    IDBFS.loadLocalEntry(path, function (error, entry) {
      try {
        if (error) throw error;
        files.put(entry, path);
        now[path] = times[path];
      } catch (e) {
        unreadable = path + ': ' + e;
        if (path in stored) now[path] = stored[path];
      }
    });
  }
  for (const path in stored) if (!(path in times)) files.delete(path);
  transaction.oncomplete = function () { done(unreadable, now); };
  transaction.onabort = function () { done(transaction.error || 'the copy was cut short', stored); };
}

Module.storeNow = dataCopies.storeNow;
Module.dataCopies = dataCopies.copies;
Module.dataCopying = dataCopies.copying;
Module.dataStored = dataCopies.stored;

// Calls onChange after every change under the mount (a MEMFS one, as IDBFS is). MEMFS shares
// its node and stream operations among all its folders, so the wrappers look at the node's
// mount. Each change gives its file or folder a modification time no earlier change of the
// mount had: the copy compares those times with the stored ones, and two changes in one
// millisecond (or under a clock set back) would otherwise look like none.
function watchMount(mount, onChange) {
  function newest(node) {
    let time = node.timestamp;
    if (FS.isDir(node.mode)) for (const name in node.contents) time = Math.max(time, newest(node.contents[name]));
    return time;
  }
  let lastStamp = newest(mount.root);
  function stamp(node) {
    lastStamp = Math.max(Date.now(), lastStamp + 1);
    node.timestamp = lastStamp;
  }
  // changedNode(args, result): the node the operation changed, or null for a removal.
  function watch(ops, name, changedNode, inMount) {
    const operation = ops[name];
    if (!operation) return;
    ops[name] = function () {
      const result = operation.apply(this, arguments);
      if (inMount(arguments).mount === mount) {
        const node = changedNode(arguments, result);
        if (node) stamp(node);
        onChange();
      }
      return result;
    };
  }
  const first = function (args) { return args[0]; };
  const streamNode = function (args) { return args[0].node; };
  const tables = MEMFS.ops_table;
  for (const op of ['write', 'allocate', 'msync']) watch(tables.file.stream, op, streamNode, streamNode);
  watch(tables.dir.node, 'mknod', function (args, node) { return node; }, first);
  watch(tables.dir.node, 'symlink', function (args, node) { return node; }, first);
  watch(tables.dir.node, 'rename', first, first);
  for (const op of ['unlink', 'rmdir']) watch(tables.dir.node, op, function () { return null; }, first);
  // A change of size or mode is the file's own; a new time alone (utime) is kept as given.
  const setattrNode = function (args) {
    return args[1].size !== undefined || args[1].mode !== undefined ? args[0] : null;
  };
  for (const kind of ['dir', 'file', 'link', 'chrdev']) watch(tables[kind].node, 'setattr', setattrNode, first);
}

Module.preRun = Module.preRun || [];
Module.preRun.push(function mountDataDir() {
  // The shipped data, packaged with the page.
  ENV.DRONE_ASSET_DIR = '/assets';
  ENV.DRONE_SOUND_DIR = '/sounds';
  FS.mkdir('/data');
  const mount = FS.mount(IDBFS, {}, '/data').mount;
  // The program starts once the stored data is in place; from then on its changes are copied.
  addRunDependency('stored data');
  FS.syncfs(true, function (error) {
    if (error) console.error('drone-climb: cannot read the stored data: ' + error + '; starting without it');
    dataCopies.start(mount, !error);
    removeRunDependency('stored data');
  });
});

// Browsers start sound only after the player's first gesture.
(function () {
  const kinds = ['pointerdown', 'touchend', 'keydown'];
  function resume() {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state !== 'running') context.resume();
    if (context && context.state === 'running') kinds.forEach(function (k) { window.removeEventListener(k, resume, true); });
  }
  kinds.forEach(function (k) { window.addEventListener(k, resume, true); });
})();

// The browser's back (a phone's back gesture) is the game's back key: the page keeps an
// entry of its own in the history, so going back stays on the page.
Module.postRun = Module.postRun || [];
Module.postRun.push(function guardBack() {
  history.pushState({ game: true }, '');
  window.addEventListener('popstate', function () {
    history.pushState({ game: true }, '');
    Module._drone_back();
  });
});

Module.showThanks = function () {
  Module.storeNow();
  const canvas = document.getElementById('canvas');
  if (canvas) canvas.style.display = 'none';
  const thanks = document.getElementById('thanks');
  if (thanks) thanks.style.display = 'flex';
  // "Play again" is a new launch of the game: the page loaded anew.
  const again = document.getElementById('play-again');
  if (again) {
    again.addEventListener('click', function () { location.reload(); });
    again.focus();
  }
};

// window.droneClimb: the page's script hook. run(commands) carries out the commands of
// `drone-climb --headless --script` (the page must be opened with ?script=1) and returns
// the dumps' lines; a bad command throws with the message the desktop prints.
window.droneClimb = {
  ready: new Promise(function (resolve) {
    Module.postRun.push(function () { resolve(); });
  }),
  frames: function () { return Module._drone_frames_drawn(); },
  // Milliseconds the game spent in its animation frames so far (its frames and drawing).
  workMs: function () { return Module._drone_work_ms(); },
  stored: function () { return Module.dataStored(); },
  // The name of the scene that plays ("SplashScene", "InGameScene").
  scene: function () { return Module.ccall('drone_scene_name', 'string', [], []); },
  // The stored values (the preference store's JSON) and whether an object so named shows.
  prefs: function () { return JSON.parse(Module.ccall('drone_prefs', 'string', [], [])); },
  showing: function (name) { return !!Module.ccall('drone_showing', 'number', ['string'], [name]); },
  run: function (commands) {
    const dumps = Module.ccall('drone_run_script', 'string', ['string'], [commands]);
    const error = Module.ccall('drone_script_error', 'string', [], []);
    if (error) throw new Error(error);
    return dumps;
  },
};
