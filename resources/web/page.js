// The show's page: the set-up choices, the start on a click (browsers start
// sound only after a gesture), capture mode from the page's address, and
// what the program reports (its fatal texts, its end, its captured frames).
//
// For a test driving the page, window.velotrine holds:
//   state        'loading' | 'ready' | 'playing' | 'ended' | 'failed'
//   message      the fatal text ('' while there is none)
//   demoTime()   the show's clock in ms (the heard position; 0 before it runs)
//   takeFrames() the frames captured since the last call, [{n, png}]
// Address parameters:
//   capture=FIRST-LAST  capture mode: frames FIRST..LAST handed out, then 'ended'
//   runup=R             frames drawn (not handed out) before FIRST
//   size=WxH            the picture's size in capture mode (1024x768)
//   soundtrack=NAME     the soundtrack from NAME (same origin) instead of the packed one
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  // Each window the program opens gets a fresh canvas element of this id.
  const canvas = () => $('canvas');
  const startButton = $('start');
  const messageBox = $('message');
  const params = new URLSearchParams(location.search);
  // Where the program's data folder holds the soundtrack.
  const kSoundtrackPath = '/data/kelmo-trovaskv4.mp3';
  // The sizes the program's window may take.
  const kMinWidth = 640, kMaxWidth = 1920, kMinHeight = 360, kMaxHeight = 1200;

  let frames = [];
  const velotrine = {
    state: 'loading',
    message: '',
    demoTime() {
      return self.Module && Module.calledRun && Module._velotrineClockMs ? Module._velotrineClockMs() : 0;
    },
    takeFrames() {
      const taken = frames;
      frames = [];
      return taken;
    },
  };
  window.velotrine = velotrine;

  function setState(state) {
    velotrine.state = state;
    document.body.className = state;
  }

  function fail(text) {
    velotrine.message = String(text);
    messageBox.textContent = velotrine.message;
    startButton.disabled = true;
    startButton.textContent = 'Start';
    setState('failed');
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  }

  // ---- what the program calls (app/show_loop_web.cpp and the platform's web backends)
  velotrine.fatal = (text) => {
    console.error(text);
    fail(text);
  };
  velotrine.ended = () => {
    if (velotrine.state === 'failed') return;
    setState('ended');
    startButton.textContent = 'Ended';
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  };
  // A captured frame, read back in the callback that drew it (the drawing
  // buffer is still the frame's there, without preserveDrawingBuffer).
  velotrine.frameDrawn = (n, png) => {
    frames.push({ n: n, png: png });
  };

  // ---- capture mode from the address
  function parseCapture() {
    const text = params.get('capture');
    if (text === null) return null;
    const range = /^(\d{1,9})-(\d{1,9})$/.exec(text);
    const runup = params.get('runup') || '0';
    const size = /^(\d{1,5})x(\d{1,5})$/.exec(params.get('size') || '1024x768');
    if (!range || !/^\d{1,9}$/.test(runup) || !size)
      throw new Error('The page address asks for capture=FIRST-LAST, runup=FRAMES and size=WxH (whole numbers)');
    return { first: range[1], last: range[2], runup: runup, width: +size[1], height: +size[2] };
  }

  function clamp(value, low, high) {
    return Math.max(low, Math.min(high, Math.round(value)));
  }

  // The program's command line: the ES backend (WebGL 2), a window of the
  // canvas's size, and the page's choices.
  function commandLine(capture) {
    if (capture) {
      return ['dw', '--gl', 'es', '--window', '--mode', capture.width + 'x' + capture.height, '--aspect',
              $('aspect').value, '--no-loop', '--no-antialias'];
    }
    const ratio = window.devicePixelRatio || 1;
    const full = document.fullscreenElement !== null;
    const width = full ? screen.width : window.innerWidth;
    const height = full ? screen.height : window.innerHeight;
    return ['--gl', 'es', '--window', '--mode',
            clamp(width * ratio, kMinWidth, kMaxWidth) + 'x' + clamp(height * ratio, kMinHeight, kMaxHeight),
            '--aspect', $('aspect').value,
            $('loop').checked ? '--loop' : '--no-loop',
            $('antialias').checked ? '--antialias' : '--no-antialias'];
  }

  function hasWebGl2() {
    try {
      return document.createElement('canvas').getContext('webgl2') !== null;
    } catch (e) {
      return false;
    }
  }

  // A soundtrack named in the address, from this page's own server only.
  async function fetchSoundtrack() {
    const name = params.get('soundtrack');
    if (name === null) return null;
    const url = new URL(name, location.href);
    if (url.origin !== location.origin) throw new Error('The soundtrack must come from this page\'s own server: ' + name);
    const response = await fetch(url);
    if (!response.ok) throw new Error('Could not fetch the soundtrack ' + name + ': ' + response.status + ' ' + response.statusText);
    return new Uint8Array(await response.arrayBuffer());
  }

  function run(args) {
    setState('playing');
    canvas().focus();
    try {
      Module.callMain(args);
    } catch (e) {
      if (e !== 'unwind' && !(e && e.name === 'ExitStatus')) fail(e && e.message ? e.message : e);
    }
  }

  async function load() {
    let capture;
    try {
      capture = parseCapture();
    } catch (e) {
      fail(e.message);
      return;
    }
    if (!hasWebGl2()) {
      fail('This browser cannot show velotrine: it needs WebGL 2, which it does not offer here ' +
           '(switched off, or not supported by the browser or the graphics driver).');
      return;
    }
    let soundtrack;
    try {
      soundtrack = await fetchSoundtrack();
    } catch (e) {
      fail(e.message);
      return;
    }
    window.Module = {
      canvas: canvas(),
      noInitialRun: true,
      arguments: [],
      preRun: [() => {
        if (!capture) return;
        Module.ENV.VELOTRINE_CAPTURE_FIRST = capture.first;
        Module.ENV.VELOTRINE_CAPTURE_LAST = capture.last;
        Module.ENV.VELOTRINE_CAPTURE_RUNUP = capture.runup;
      }],
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => fail('The program stopped: ' + what),
      onRuntimeInitialized: () => {
        if (soundtrack) {
          try { Module.FS.unlink(kSoundtrackPath); } catch (e) { /* none packed */ }
          Module.FS.writeFile(kSoundtrackPath, soundtrack);
        }
        setState('ready');
        startButton.textContent = 'Start';
        startButton.disabled = false;
        // A capture run needs no sound, so no gesture either.
        if (capture) run(commandLine(capture));
      },
    };
    const script = document.createElement('script');
    script.src = 'velotrine.js';
    script.onerror = () => fail('Could not load the program (velotrine.js)');
    document.body.appendChild(script);
  }

  // The sound's context, made here in the click (some browsers start sound
  // only in a gesture's own handler) and at the soundtrack's rate, 44100 Hz
  // (the rate SDL's output is opened at, so it fills the context's buffers
  // one for one and the heard position needs no conversion's slack). SDL
  // takes a context it finds there in place of making its own.
  function soundContext() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    let context;
    try {
      context = new Context({ sampleRate: 44100 });
    } catch (e) {
      context = new Context();
    }
    if (context.resume) context.resume().catch(() => {});
    Module.SDL2 = Module.SDL2 || {};
    Module.SDL2.audioContext = context;
  }

  startButton.addEventListener('click', async () => {
    if (velotrine.state !== 'ready') return;
    startButton.disabled = true;
    soundContext();
    if ($('fullscreen').checked && document.documentElement.requestFullscreen) {
      try {
        await $('stage').requestFullscreen();
      } catch (e) {
        console.warn('Full screen refused: ' + e.message);
      }
    }
    run(commandLine(null));
  });

  window.addEventListener('error', (event) => {
    if (velotrine.state !== 'failed' && velotrine.state !== 'ended') fail(event.message);
  });

  load();
})();
