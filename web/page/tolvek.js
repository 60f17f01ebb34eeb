// The page's side of Tolvek: loads the game (game.js, game.wasm, game.data), gives it the
// canvas, the keys, the mouse and fingers, the sound and the browser's storage, runs its loop
// and sends each finished game to the board the page came from.
'use strict';
(function () {
  const notice = document.getElementById('notice');
  const canvas = document.getElementById('screen');
  const say = (text) => { notice.textContent = text; };
  if (typeof WebAssembly !== 'object' || typeof canvas.getContext !== 'function') {
    say('This browser cannot run WebAssembly, so Tolvek cannot be played in it. ' +
        'このブラウザでは WebAssembly が使えないため遊べません。');
    return;
  }

  // The browser's storage: the ranking's bytes, the name, and games not yet on the board.
  // Refused or full storage leaves the game playing; it is said once.
  let storageSaid = false;
  const store = {
    get(key) {
      try { return window.localStorage.getItem('tolvek.' + key); } catch (e) { return null; }
    },
    set(key, value) {
      try {
        window.localStorage.setItem('tolvek.' + key, value);
        return true;
      } catch (e) {
        if (!storageSaid) {
          storageSaid = true;
          console.error('tolvek: the browser refuses to keep results (' + e.name + '); games are still sent to the board');
          say('結果をこのブラウザに残せません / results cannot be kept in this browser');
        }
        return false;
      }
    },
  };
  const toBase64 = (bytes) => {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));

  // The ranking file as the game writes it: one record of 20,000 bytes.
  const RANKING_BYTES = 20000;

  const nameBox = document.getElementById('name');
  nameBox.value = store.get('name') || '';
  nameBox.addEventListener('change', () => store.set('name', nameBox.value));

  let running = false;
  let timer = null;
  let audio = null;
  let soundWanted = false;
  let context2d = null;
  let picture = null;

  // The loop: a pass when the time the last pass asked for has come, or at once after input.
  // setTimeout and the game's own clock pace it, never the display's refresh.
  function pass() {
    timer = null;
    if (!running) return;
    if (padTimer !== null) readPads();
    const wait = Module._tolvek_pass();
    present();
    if (wait >= 0) timer = setTimeout(pass, wait);
  }
  function passSoon() {
    if (!running) return;
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(pass, 0);
  }

  function present() {
    const w = Module._tolvek_changed(2);
    if (w <= 0) return;
    const x = Module._tolvek_changed(0), y = Module._tolvek_changed(1), h = Module._tolvek_changed(3);
    const at = Module._tolvek_picture();
    if (picture === null || picture.data.buffer !== Module.HEAPU8.buffer) {
      picture = new ImageData(new Uint8ClampedArray(Module.HEAPU8.buffer, at, 640 * 480 * 4), 640, 480);
    }
    context2d.putImageData(picture, 0, 0, x, y, w, h);
  }

  // The picture as large as the page allows, letterboxed; whole steps when it is large enough.
  function fit() {
    const stage = canvas.parentElement;
    const ratio = window.devicePixelRatio || 1;
    let scale = Math.min(stage.clientWidth / 640, stage.clientHeight / 480);
    if (scale * ratio >= 1) scale = Math.max(1, Math.floor(scale * ratio)) / ratio;
    canvas.style.width = Math.floor(640 * scale) + 'px';
    canvas.style.height = Math.floor(480 * scale) + 'px';
  }

  function startSound() {
    if (audio !== null && audio.state === 'suspended') audio.resume().catch(() => {});
    if (audio !== null || !soundWanted) return;
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) {
      console.error('tolvek: this browser has no Web Audio; the game plays silently');
      return;
    }
    audio = new AudioContext({ sampleRate: 44100 });
    const node = audio.createScriptProcessor(1024, 0, 2);
    node.onaudioprocess = (event) => {
      const left = event.outputBuffer.getChannelData(0), right = event.outputBuffer.getChannelData(1);
      const frames = left.length;
      const at = Module._tolvek_audio(frames) >> 1;
      const mix = Module.HEAP16;
      for (let i = 0; i < frames; ++i) {
        left[i] = mix[at + 2 * i] / 32768;
        right[i] = mix[at + 2 * i + 1] / 32768;
      }
    };
    node.connect(audio.destination);
  }

  function point(event) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * 640 / box.width);
    const y = Math.floor((event.clientY - box.top) * 480 / box.height);
    return { x, y, inside: x >= 0 && y >= 0 && x < 640 && y < 480 ? 1 : 0 };
  }

  // The keys the browser would otherwise take: the function keys, the hole keys, Alt's menu.
  const keptFromBrowser = (event) => /^F\d+$/.test(event.key) || event.code.startsWith('Numpad') ||
      event.key === 'Alt' || event.code === 'Space' || event.key.startsWith('Arrow');

  function listen() {
    window.addEventListener('keydown', (event) => {
      if (event.target === nameBox) return;
      startSound();
      if (keptFromBrowser(event) || !event.ctrlKey) event.preventDefault();
      if (event.key === 'F1' && !event.repeat) document.body.dataset.newGameAt = performance.now();
      Module.ccall('tolvek_key_down', null, ['string', 'string', 'number', 'number', 'number', 'number'],
                   [event.code, event.key, event.repeat ? 1 : 0, event.shiftKey ? 1 : 0, event.ctrlKey ? 1 : 0,
                    event.altKey ? 1 : 0]);
      passSoon();
    });
    window.addEventListener('keyup', (event) => {
      if (event.target === nameBox) return;
      Module.ccall('tolvek_key_up', null, ['string'], [event.code]);
      passSoon();
    });
    const pointer = (what) => (event) => {
      if (what === 0) {
        startSound();
        canvas.focus();
        if (event.pointerType !== 'mouse') canvas.setPointerCapture(event.pointerId);
      }
      const p = point(event);
      if (event.pointerType === 'mouse') {
        if (event.button > 0) return;
        Module._tolvek_mouse(what, p.x, p.y, p.inside, event.shiftKey ? 1 : 0);
      } else {
        Module._tolvek_finger(what, event.pointerId, p.x, p.y, p.inside);
        // The first finger also works the menu and the buttons, as a click would.
        if (event.isPrimary && what !== 1) Module._tolvek_mouse(what, p.x, p.y, p.inside, 0);
      }
      event.preventDefault();
      passSoon();
    };
    canvas.addEventListener('pointerdown', pointer(0));
    window.addEventListener('pointermove', pointer(1));
    window.addEventListener('pointerup', pointer(2));
    window.addEventListener('pointercancel', pointer(2));
    // A hidden tab or another window pauses the game, as losing the keyboard does on the desktop.
    const lost = () => { Module._tolvek_focus_lost(); passSoon(); };
    window.addEventListener('blur', lost);
    document.addEventListener('visibilitychange', () => {
      if (document.hidden) lost(); else { Module._tolvek_redraw_all(); passSoon(); }
    });
    window.addEventListener('resize', fit);
    window.addEventListener('gamepadconnected', padConnected);
    window.addEventListener('gamepaddisconnected', () => { if (readPads()) passSoon(); });
    const command = (n) => () => { startSound(); Module._tolvek_command(n); passSoon(); canvas.focus(); };
    document.getElementById('new-game').addEventListener('click', command(1));
    document.getElementById('end-game').addEventListener('click', command(2));
    document.getElementById('ranking').addEventListener('click', command(3));
    // A ranking taken back from a download (or the desktop game's Tolvek.DAT): kept, and the
    // game reads it from then on; the ranking view shows it at once.
    document.getElementById('upload-ranking').addEventListener('change', async (event) => {
      const file = event.target.files[0];
      event.target.value = '';
      if (!file) return;
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (bytes.length !== RANKING_BYTES) {
        say(file.name + ': Tolvek.DAT ではありません / not a ranking file (' + bytes.length + ' bytes)');
        return;
      }
      Module.FS.writeFile('/save/Tolvek.DAT', bytes);
      store.set('ranking', toBase64(bytes));
      say('ランキングを読み込みました / ranking loaded');
      Module._tolvek_command(3);
      passSoon();
    });
    document.getElementById('download-ranking').addEventListener('click', (event) => {
      const saved = store.get('ranking');
      if (saved === null) { event.preventDefault(); say('まだランキングがありません / no ranking saved yet'); return; }
      event.currentTarget.href = URL.createObjectURL(new Blob([fromBase64(saved)]));
    });
  }

  // Game controllers (the Gamepad API): the D-pad, the south button, Start and Back and the
  // left stick, in the standard layout, play as on the desktop. The browser tells nothing when
  // a button moves, so while a controller is connected the page looks at it every 50 ms (and
  // before each pass), as the desktop looks at its controllers.
  const PAD_BUTTONS = [12, 13, 14, 15, 0, 9, 8];  // up, down, left, right, south, Start, Back
  const padsSeen = new Map();  // index -> { buttons: [bool], stick: [int, int] }
  let padTimer = null;
  function readPads() {
    const pads = navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
    let moved = false;
    const present = new Set();
    for (const pad of pads) {
      if (!pad || !pad.connected) continue;
      present.add(pad.index);
      let seen = padsSeen.get(pad.index);
      if (!seen) {
        seen = { buttons: PAD_BUTTONS.map(() => false), stick: [0, 0] };
        padsSeen.set(pad.index, seen);
      }
      PAD_BUTTONS.forEach((b, i) => {
        const down = b < pad.buttons.length && pad.buttons[b].pressed;
        if (down !== seen.buttons[i]) {
          seen.buttons[i] = down;
          Module._tolvek_pad_button(pad.index, i, down ? 1 : 0);
          moved = true;
        }
      });
      for (let axis = 0; axis < 2 && axis < pad.axes.length; ++axis) {
        const value = Math.max(-32768, Math.min(32767, Math.round(pad.axes[axis] * 32767)));
        if (value !== seen.stick[axis]) {
          seen.stick[axis] = value;
          Module._tolvek_pad_stick(pad.index, axis, value);
          moved = true;
        }
      }
    }
    for (const index of Array.from(padsSeen.keys())) {
      if (present.has(index)) continue;
      padsSeen.delete(index);
      Module._tolvek_pad_gone(index);
      console.error('tolvek: game controller ' + index + ' went away; play goes on with the keyboard');
      moved = true;
    }
    if (padsSeen.size === 0 && padTimer !== null) {
      clearInterval(padTimer);
      padTimer = null;
    }
    return moved;
  }
  function padConnected() {
    if (padTimer === null) padTimer = setInterval(() => { if (readPads()) passSoon(); }, 50);
    if (readPads()) passSoon();
  }

  // The board the page came from: a dealt seed for each new game, and the finished games.
  const onBoard = location.protocol === 'http:' || location.protocol === 'https:';

  async function askSeed(question) {
    try {
      const answer = await fetch('/api/seeds', { method: 'POST' });
      if (answer.status !== 201) return;
      const dealt = await answer.json();
      if (!Number.isInteger(dealt.seed) || typeof dealt.ticket !== 'string') return;
      Module.ccall('tolvek_seed', null, ['number', 'number', 'string'], [question, dealt.seed >>> 0, dealt.ticket]);
      passSoon();
    } catch (e) {
      // A seed that does not come is no fault: the game plays on its own.
    }
  }

  function boardNotice(japanese, english) {
    Module.ccall('tolvek_board_notice', null, ['string', 'string'], [japanese, english]);
    passSoon();
  }

  // Games not yet on the board, oldest first; kept in memory alone when storage refuses them.
  let unsentInMemory = null;
  function unsent() {
    if (unsentInMemory !== null) return unsentInMemory;
    try { return JSON.parse(store.get('unsent') || '[]'); } catch (e) { return []; }
  }
  function keepUnsent(games) {
    if (unsentInMemory !== null || !store.set('unsent', JSON.stringify(games))) unsentInMemory = games;
  }

  let sending = false;
  async function sendWaiting() {
    if (sending || !onBoard) return;
    const name = nameBox.value.trim();
    if (name === '') {
      if (unsent().length > 0) boardNotice('名前を入れると送ります', 'give a name to send');
      return;
    }
    sending = true;
    try {
      for (;;) {
        const games = unsent();
        if (games.length === 0) break;
        let answer;
        try {
          answer = await fetch('/api/games?name=' + encodeURIComponent(name), {
            method: 'POST', headers: { 'Content-Type': 'application/octet-stream' }, body: fromBase64(games[0]),
          });
        } catch (e) {
          boardNotice('ボードに届きません', 'board unreachable');
          break;
        }
        const fromBoard = (answer.headers.get('Content-Type') || '').startsWith('application/json');
        const body = fromBoard ? await answer.json().catch(() => ({})) : {};
        // Only the board's own answer settles a game: taken, or refused with the board's
        // sentence. Anything else (a proxy's or a portal's page, a busy board) keeps it for later.
        const settled = (answer.status >= 200 && answer.status < 300) || answer.status === 409 ||
            (answer.status >= 400 && answer.status < 500 && answer.status !== 429 && typeof body.error === 'string');
        if (!settled) {
          boardNotice('ボードが混んでいます', 'board busy');
          break;
        }
        keepUnsent(unsent().slice(1));
        if (answer.status >= 200 && answer.status < 300) {
          const place = body.placeOnBoard || body.place;
          boardNotice(place ? 'ボード ' + place + '位' : 'ボードに届きました', place ? 'board: place ' + place : 'on the board');
          say('ボードに届きました / on the board: ' + (body.page || ''));
          document.body.dataset.lastGame = body.page || '';
        } else if (answer.status === 409) {
          boardNotice('ボードに届きました', 'on the board');
        } else {
          const why = body.error;
          boardNotice('拒否: ' + why, 'refused: ' + why);
          say('ボードが受け取りませんでした / the board refused the game: ' + why);
        }
      }
    } finally {
      sending = false;
    }
  }

  function gameRecorded(path) {
    document.body.dataset.recordedAt = performance.now();
    const FS = Module.FS;
    try {
      // A game that did not enter the ranking leaves no file until one does: nothing to keep yet.
      if (FS.analyzePath('/save/Tolvek.DAT').exists) store.set('ranking', toBase64(FS.readFile('/save/Tolvek.DAT')));
    } catch (e) {
      console.error('tolvek: /save/Tolvek.DAT: cannot be read to keep (' + e + ')');
    }
    const games = unsent();
    games.push(toBase64(FS.readFile(path)));
    keepUnsent(games);
    if (onBoard) {
      boardNotice('送信中…', 'sending…');
      setTimeout(sendWaiting, 0);
    }
  }

  // /play/?watch=ID plays game ID of this board back, as the desktop's --watch does: the
  // board's recording, at the game's own pace, writing nothing.
  const watchId = new URLSearchParams(location.search).get('watch');

  async function startWatching() {
    const FS = Module.FS;
    if (!/^[0-9]{1,18}$/.test(watchId)) {
      say('再生できません / cannot replay: "' + watchId + '" is not a game number');
      return;
    }
    let bytes;
    try {
      const answer = await fetch('/api/games/' + watchId + '/recording');
      if (answer.status !== 200) throw new Error('HTTP ' + answer.status);
      bytes = new Uint8Array(await answer.arrayBuffer());
    } catch (e) {
      say('再生できません / cannot replay game ' + watchId + ': ' + e.message);
      return;
    }
    FS.mkdir('/save');
    FS.writeFile('/watch.tlvrec', bytes);
    context2d = canvas.getContext('2d', { alpha: false });
    fit();
    listen();
    if (!Module.ccall('tolvek_start_watching', 'number', ['string'], ['/watch.tlvrec'])) {
      say('再生できません / cannot replay game ' + watchId + ': the recording is damaged');
      return;
    }
    document.body.classList.add('watching');
    running = true;
    say('再生 / replay: ' + watchId);
    pass();
    canvas.focus();
  }

  function start() {
    if (watchId !== null) {
      startWatching();
      return;
    }
    const FS = Module.FS;
    FS.mkdir('/save');
    const saved = store.get('ranking');
    let damaged = '';
    if (saved !== null) {
      try { FS.writeFile('/save/Tolvek.DAT', fromBase64(saved)); } catch (e) {
        // Kept aside, not lost: the next game's save would otherwise write over it.
        store.set('ranking-damaged', saved);
        console.error('tolvek: the kept ranking is damaged (' + e + '); it is kept aside as ' +
                      'tolvek.ranking-damaged and the game starts with an empty one');
        damaged = 'ランキングが壊れていたため空で始めます / the kept ranking was damaged: starting with an empty one. ';
      }
    }
    context2d = canvas.getContext('2d', { alpha: false });
    fit();
    listen();
    Module._tolvek_start(onBoard ? 1 : 0);
    running = true;
    say(damaged + (onBoard ? 'F1 または「はじめる」で開始 / F1 or はじめる to play; games go to this board'
                           : 'F1 または「はじめる」で開始 / F1 or はじめる to play'));
    pass();
    canvas.focus();
    sendWaiting();
  }

  window.Module = {
    print: (line) => console.log(line),
    printErr: (line) => console.error(line),
    onRuntimeInitialized: start,
    tolvekPage: {
      copyText: (text) => {
        if (navigator.clipboard) navigator.clipboard.writeText(text).catch(() => {});
        document.body.dataset.code = text;
      },
      askSeed: (question) => { askSeed(question); },
      soundWanted: (wanted) => { soundWanted = wanted; },
      gameRecorded,
      ended: () => {
        running = false;
        if (timer !== null) clearTimeout(timer);
        say('終了しました。もう一度遊ぶにはページを読み込み直してください / the game is closed: reload the page to play again');
      },
    },
  };
  const script = document.createElement('script');
  script.src = 'game.js';
  script.onerror = () => say('game.js could not be loaded / ゲームを読み込めません');
  document.body.appendChild(script);
})();
