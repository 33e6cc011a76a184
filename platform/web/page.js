// The page's side of the game (run before the program): the data directory on the
// browser's persistent storage, audio after the first tap, the back gesture, the script hook.
/* global Module, FS, IDBFS, ENV, addRunDependency, removeRunDependency */
Module.preRun = Module.preRun || [];
Module.preRun.push(function mountDataDir() {
  // The shipped data, packaged with the page.
  ENV.DRONE_ASSET_DIR = '/assets';
  ENV.DRONE_SOUND_DIR = '/sounds';
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  // The program starts once the stored data is in place.
  addRunDependency('stored data');
  FS.syncfs(true, function (error) {
    if (error) console.error('drone-climb: cannot read the stored data: ' + error + '; starting without it');
    removeRunDependency('stored data');
  });
});

// Copies of the data directory to persistent storage: at most a second after a commit and at
// once when the page is hidden or closed; one at a time, a request during a copy is served
// by another copy right after it. A crashing tab loses at most the commits of the last second
// (and of a copy under way).
(function () {
  const kDelayMs = 1000;
  let timer = null;
  let copying = false;
  let again = false;
  let copies = 0;
  function copy() {
    if (timer !== null) { clearTimeout(timer); timer = null; }
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, function (error) {
      copying = false;
      copies++;
      if (error) console.error('drone-climb: cannot store the data: ' + error + '; trying again with the next commit');
      if (again) { again = false; copy(); }
    });
  }
  let pending = false;
  Module.dataCommitted = function () {
    pending = true;
    if (timer === null) timer = setTimeout(function () { pending = false; copy(); }, kDelayMs);
  };
  Module.storeNow = function () {
    if (pending || timer !== null) { pending = false; copy(); }
  };
  Module.dataCopies = function () { return copies; };
  Module.dataStored = function () { return !pending && timer === null && !copying; };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module.storeNow();
  });
  window.addEventListener('pagehide', function () { Module.storeNow(); });
})();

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
