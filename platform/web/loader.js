// The page's loader: fetches the program's script, WebAssembly and data itself, showing the
// bytes loaded of their total (known from the build: window.droneClimbBuild), hands them to
// the program and keeps the bar up until the game's first frame. Where the browser has no
// WebAssembly, or a file cannot be loaded or started, it says so, with a Retry.
/* global Module */
// The browser's offer to install the page as an app (on the menu's "Install"): kept when it
// comes (which may be before the program runs), used once, gone when the game is installed.
(function () {
  let offer = null;
  window.addEventListener('beforeinstallprompt', function (event) {
    event.preventDefault();  // the menu's button asks instead of the browser's own banner
    offer = event;
  });
  window.addEventListener('appinstalled', function () { offer = null; });
  Module.installOffered = function () { return offer !== null; };
  Module.install = function () {
    if (!offer) return;
    const asked = offer;
    offer = null;
    asked.prompt().catch(function (error) { console.error('drone-climb: cannot install: ' + error); });
  };
})();

(function () {
  const build = window.droneClimbBuild;
  const loading = document.getElementById('loading');
  const fill = document.getElementById('load-fill');
  const bar = document.getElementById('load-bar');
  const text = document.getElementById('load-text');
  const failure = document.getElementById('load-failure');
  let failed = false;

  function fail(message) {
    if (failed) return;
    failed = true;
    loading.hidden = true;
    document.getElementById('load-failure-text').textContent = message;
    failure.hidden = false;
    document.getElementById('load-retry').focus();
  }
  document.getElementById('load-retry').addEventListener('click', function () { location.reload(); });

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run the game: it has no WebAssembly. Try a current browser.');
    return;
  }

  const names = Object.keys(build.files);
  const total = names.reduce(function (sum, name) { return sum + build.files[name]; }, 0);
  let loaded = 0;
  const megabytes = function (bytes) { return (bytes / 1e6).toFixed(1); };
  function show() {
    const shown = Math.min(loaded, total);
    fill.style.width = (100 * shown / total).toFixed(1) + '%';
    bar.setAttribute('aria-valuenow', String(shown));
    text.textContent = 'Loading ' + megabytes(shown) + ' of ' + megabytes(total) + ' MB';
  }
  bar.setAttribute('aria-valuemax', String(total));
  show();
  loading.hidden = false;  // hidden for a page without JavaScript, which says why instead

  // A file's bytes, counted into the bar as they arrive.
  async function fetchCounted(name) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
    const reader = response.body.getReader();
    const body = new Uint8Array(build.files[name]);
    let at = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (at + value.length > body.length) throw new Error(name + ': larger than this build\'s');
      body.set(value, at);
      at += value.length;
      loaded += value.length;
      show();
    }
    if (at !== body.length) throw new Error(name + ': cut short');
    return body;
  }

  Module.onAbort = function (what) {
    fail('The game could not start (' + what + '). Try again.');
  };
  Module.postRun.push(function waitForFirstFrame() {
    (function look() {
      if (Module._drone_frames_drawn() > 0) loading.hidden = true;
      else requestAnimationFrame(look);
    })();
  });

  Promise.all(names.map(fetchCounted)).then(function (bodies) {
    const file = {};
    names.forEach(function (name, i) { file[name] = bodies[i]; });
    text.textContent = 'Starting';
    Module.wasmBinary = file['drone-climb.wasm'];
    Module.getPreloadedPackage = function () { return file['drone-climb.data'].buffer; };
    const script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([file['drone-climb.js']], { type: 'text/javascript' }));
    script.onerror = function () { fail('The game could not start. Try again.'); };
    document.body.appendChild(script);
  }).catch(function (error) {
    fail('The game could not be loaded (' + error.message + '). Check the connection and try again.');
  });
})();
