// The page's side of the web host (linked in front of the program with --pre-js): the canvas,
// the keyboard's events (the host makes them DOS key codes), the pointer's (a mouse, a pen, a
// finger), the speaker as a square-wave oscillator, and the yields that let the browser run
// while the program's loop keeps going.
Module.zav = (function () {
  'use strict';
  const W = 320, H = 200;
  const canvas = Module.canvas || document.getElementById('screen');
  const ctx = canvas.getContext('2d', { alpha: false });
  const image = ctx.createImageData(W, H);
  const keys = [];
  let keyWaiter = null;

  // What the page and its tests can watch.
  const status = {
    frames: 0,        // pictures presented
    passes: 0,        // the program's kbhit() calls so far: its loop passes
    mode: 3,
    waitingKey: false,
    ended: false,
    exitCode: null,
  };
  let palettePtr = 0;

  // A message to ourselves runs as soon as the browser has done its own work, without the
  // 4 ms clamp that nested setTimeout(0) gets.
  const channel = new MessageChannel();
  const resumes = [];
  channel.port1.onmessage = () => { const r = resumes.shift(); if (r) r(); };

  // Under Asyncify, main() finishes inside a resumed sleep, where the runtime does not see it
  // return; its promise does, and then the program exits as it would anywhere else (static
  // destructors, onExit). Hooked at the first resume, when a sleep is in progress.
  let endHooked = false;
  function resumed() {
    if (endHooked || !Asyncify.currData) return;
    endHooked = true;
    Asyncify.whenDone().then((code) => {
      try { exit(code); } catch (e) { if (!(e instanceof ExitStatus)) throw e; }
    }, (e) => { if (!(e instanceof ExitStatus)) console.error(`program failed: ${e}`); });
  }

  function yieldNow() {
    return new Promise((resolve) => {
      resumes.push(() => { resumed(); resolve(); });
      channel.port2.postMessage(0);
    });
  }

  // The browser's next display frame; a hidden page has none, so a timer stands in then.
  function nextFrame() {
    return new Promise((resolve) => {
      let timer = 0;
      const go = () => { if (timer) { clearTimeout(timer); timer = 0; resumed(); resolve(); } };
      timer = setTimeout(go, 100);
      requestAnimationFrame(go);
    });
  }

  // ?unpaced and ?unpaced=1 run flat out; ?unpaced=0 (or false, no, off) and none are paced.
  const unpaced = () => {
    const v = new URLSearchParams(location.search).get('unpaced');
    return v !== null && !['0', 'false', 'no', 'off'].includes(v.toLowerCase());
  };

  function sleep(ms) { return new Promise((resolve) => setTimeout(() => { resumed(); resolve(); }, ms)); }

  function waitKey(ms) {
    if (keys.length) return Promise.resolve();
    return new Promise((resolve) => {
      const timer = setTimeout(done, ms);
      function done() { clearTimeout(timer); keyWaiter = null; resumed(); resolve(); }
      keyWaiter = done;
    });
  }

  function present(rgbaPtr, palPtr, passes) {
    image.data.set(HEAPU8.subarray(rgbaPtr, rgbaPtr + W * H * 4));
    ctx.putImageData(image, 0, 0);
    palettePtr = palPtr;
    status.passes = passes;
    status.frames++;
  }

  // The keyboard: the host makes each key, by its name, into DOS key codes (zav_key in
  // web_host.cpp), once the program has started and said where the name goes.
  let keyName = 0, keyNameSize = 0;
  const encoder = new TextEncoder();
  function keyboard(namePtr, size) { keyName = namePtr; keyNameSize = size; }

  function dosCodes(e) {
    if (!keyName) return null;
    const name = encoder.encode(e.key);
    if (name.length > keyNameSize) return null;
    HEAPU8.set(name, keyName);
    const r = _zav_key(name.length, e.shiftKey ? 1 : 0, e.ctrlKey ? 1 : 0);
    return (r & 0xff) ? [(r >> 8) & 0xff, (r >> 16) & 0xff].slice(0, r & 0xff) : null;
  }

  function post(codes) {
    for (const c of codes) keys.push(c);
    if (keyWaiter) keyWaiter();
  }

  // Browsers start audio only after a user gesture: the first key builds and resumes it, so
  // that a program's notes (the FOO window's) are heard from then on.
  let audio = null, osc = null, gain = null, toneHz = 0;
  function startAudio() {
    if (audio) { if (audio.state === 'suspended') audio.resume(); return; }
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return;
    audio = new AC();
    osc = audio.createOscillator();
    gain = audio.createGain();
    osc.type = 'square';
    gain.gain.value = 0;
    osc.connect(gain).connect(audio.destination);
    osc.start();
    applyTone();
  }
  function applyTone() {
    if (!audio) return;
    const t = audio.currentTime;
    if (toneHz > 0) osc.frequency.setValueAtTime(Math.min(toneHz, audio.sampleRate / 2), t);
    gain.gain.setValueAtTime(toneHz > 0 ? 0.08 : 0, t);
  }
  function tone(hz) { toneHz = hz; applyTone(); }

  // The pointing device, once the program has reset the mouse (pointer() from the host): the
  // primary pointer's events on the canvas, taken back through the canvas's scaling to the
  // picture pixel under it (beyond 0-319, 0-199 outside the canvas, where a captured drag
  // goes on), with the buttons held (PointerEvent's bits are the driver's: 1 left or a touch,
  // 2 right, 4 middle). Moves after moves keep only the latest; presses and releases stay
  // where they happened. The host takes them with takeMouse().
  const mouse = [];          // [x, y, buttons, moveOnly]
  const mouseLimit = 64;     // beyond it, each takes the last one's place
  let mouseOn = false, lastButtons = 0;
  function pointerEvent(e) {
    if (!mouseOn || !e.isPrimary) return;
    const r = canvas.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return;
    const clamp = (v, hi) => Math.max(-1, Math.min(hi, v));
    const x = clamp(Math.floor((e.clientX - r.left) * W / r.width), W);
    const y = clamp(Math.floor((e.clientY - r.top) * H / r.height), H);
    const buttons = e.type === 'pointercancel' ? 0 : e.buttons & 7;
    const m = [x, y, buttons, buttons === lastButtons];
    lastButtons = buttons;
    const last = mouse[mouse.length - 1];
    if (last && ((m[3] && last[3]) || mouse.length >= mouseLimit)) mouse[mouse.length - 1] = m;
    else mouse.push(m);
    if (e.type === 'pointerdown') {
      try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* a pointer already gone */ }
      canvas.focus();
    }
    e.preventDefault();
  }
  for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'])
    canvas.addEventListener(type, pointerEvent);
  canvas.addEventListener('contextmenu', (e) => { if (mouseOn) e.preventDefault(); });
  // What the host says of the program's mouse: reset (the canvas takes the pointer, no
  // touch scrolls or zooms the page over it) and shown (the system's pointer hidden over the
  // canvas, where the host draws the program's own).
  function pointer(reset, shown) {
    if (reset && !mouseOn) {
      mouseOn = true;
      canvas.style.touchAction = 'none';
    }
    canvas.style.cursor = shown ? 'none' : '';
  }
  // The next event packed for the host: x + 1 and y + 1 in 10 bits each, the buttons above
  // them; -1 when there is none.
  function takeMouse() {
    const m = mouse.shift();
    return m ? (m[0] + 1) | (m[1] + 1) << 10 | m[2] << 20 : -1;
  }

  window.addEventListener('keydown', (e) => {
    if (e.altKey || e.metaKey || status.ended) return;
    const codes = dosCodes(e);
    if (!codes) return;
    e.preventDefault();
    startAudio();
    post(codes);
  });

  function mode(m) {
    status.mode = m;
    if (status.frames && m !== 0x13) document.body.classList.add('text-mode');
  }

  function state(waiting) { status.waitingKey = !!waiting; }

  function palette() {
    return palettePtr ? Array.from(HEAPU8.subarray(palettePtr, palettePtr + 768)) : null;
  }

  Module.onExit = function (code) {
    status.ended = true;
    status.exitCode = code;
    status.waitingKey = false;
    tone(0);
    document.body.classList.add('ended');
  };

  return {
    status, present, yieldNow, nextFrame, unpaced, sleep, waitKey, tone, mode, state, palette, post, keyboard,
    pointer, takeMouse,
    takeKey: () => (keys.length ? keys.shift() : -1),
  };
})();
