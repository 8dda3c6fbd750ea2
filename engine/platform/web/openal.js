// The OpenAL that the sound backend (engine/audio/openal_backend.cpp) calls in the browser, on
// Web Audio: one context, sources without position, 16-bit buffers, queues. That is all the
// game asks of OpenAL, and emscripten's whole library would weigh three times as much in the page.
//
// A source is a gain node. Each buffer in its queue (one, when a buffer is attached) plays as an
// AudioBufferSourceNode started where the one before it ends. Where a source has got to is read
// off the audio clock when it is asked for, so nothing runs between the game's calls.
const library = {
  $WebAl: {
    audio: null,  // the AudioContext, while a context is made
    error: 0,     // the first error since alGetError last read it
    names: 1,     // the next source or buffer name
    sources: {},  // name -> source
    buffers: {},  // name -> AudioBuffer (null until it has data)

    fail: (code) => { WebAl.error ||= code; },
    source: (name) => {
      const s = WebAl.sources[name];
      if (!s) WebAl.fail(0xA001 /* AL_INVALID_NAME */);
      return s;
    },
    name: (table, value) => {
      const name = WebAl.names++;
      table[name] = value;
      return name;
    },

    rate: (s) => WebAl.buffers[s.queue[0].buffer].sampleRate,
    frames: (s) => s.queue.reduce((sum, e) => sum + WebAl.buffers[e.buffer].length, 0),
    // A source's one buffer loops in place; the backend loops no queue.
    loops: (s) => s.loop && s.queue.length === 1,
    // Where a playing source is, in frames from the start of its queue; past the end once it has played out.
    clock: (s) => (WebAl.audio.currentTime - s.base) * WebAl.rate(s),
    // A source that has played its queue out has stopped.
    settle: (s) => {
      if (s.state === 0x1012 /* AL_PLAYING */ && !WebAl.loops(s) && WebAl.clock(s) >= WebAl.frames(s)) {
        WebAl.halt(s);
        s.state = 0x1014 /* AL_STOPPED */;
        s.offset = 0;
      }
      return s.state;
    },
    position: (s) => {
      if (WebAl.settle(s) !== 0x1012) return s.state === 0x1014 ? 0 : s.offset;
      const p = Math.floor(WebAl.clock(s));
      return WebAl.loops(s) ? p % WebAl.frames(s) : p;
    },
    processed: (s) => {
      const state = WebAl.settle(s);
      if (state === 0x1011) return 0;
      if (state === 0x1014) return s.queue.length;
      const at = state === 0x1012 ? WebAl.clock(s) : s.offset;
      let end = 0, done = 0;
      for (const e of s.queue) {
        end += WebAl.buffers[e.buffer].length;
        if (end > at || WebAl.loops(s)) break;
        ++done;
      }
      return done;
    },
    // Starts the queue's nodes from `offset` frames in, each where the one before it ends.
    start: (s, offset) => {
      const rate = WebAl.rate(s), now = WebAl.audio.currentTime;
      if (WebAl.loops(s)) offset %= WebAl.frames(s);
      s.base = now - offset / rate;
      let at = 0;
      for (const e of s.queue) {
        const frames = WebAl.buffers[e.buffer].length;
        if (at + frames > offset) WebAl.play(s, e, Math.max(at, offset), at);
        at += frames;
      }
    },
    // One buffer of the queue, `at` frames into the queue, from frame `from` of the queue.
    play: (s, e, from, at) => {
      const rate = WebAl.rate(s), node = WebAl.audio.createBufferSource();
      node.buffer = WebAl.buffers[e.buffer];
      node.loop = WebAl.loops(s);
      node.connect(s.gain);
      node.start(Math.max(s.base + from / rate, WebAl.audio.currentTime), (from - at) / rate);
      e.node = node;
    },
    halt: (s) => {
      for (const e of s.queue) WebAl.drop(e);
    },
    drop: (e) => {
      if (!e.node) return;
      e.node.stop();
      e.node.disconnect();
      e.node = null;
    },
    // AL_PLAYING, from the start (or from where it was paused or set to).
    resume: (s) => {
      const from = WebAl.settle(s) === 0x1012 ? 0 : s.offset;
      WebAl.halt(s);
      s.offset = 0;
      s.state = s.queue.length ? 0x1012 : 0x1014;  // with nothing queued, straight to AL_STOPPED
      if (s.queue.length) WebAl.start(s, from);
    },
    pause: (s) => {
      if (WebAl.settle(s) !== 0x1012) return;
      s.offset = WebAl.position(s);
      WebAl.halt(s);
      s.state = 0x1013 /* AL_PAUSED */;
    },
    one: (name, what) => {
      const s = WebAl.source(name);
      if (s) what(s);
    },
    each: (count, names, what) => {
      for (let i = 0; i < count; ++i) WebAl.one(HEAP32[(names >> 2) + i], what);
    },
  },

  alcOpenDevice: function(name) { return (typeof AudioContext === 'undefined' ? 0 : 1); },
  alcCloseDevice: function(device) { return 1; },
  alcCreateContext: function(device, attributes) {
    if (WebAl.audio) return 0;  // one at a time
    try {
      WebAl.audio = new AudioContext();
    } catch (e) {
      return 0;
    }
    return 1;
  },
  alcMakeContextCurrent: function(context) { return 1; },
  alcDestroyContext: function(context) {
    if (!WebAl.audio) return;
    WebAl.audio.close();
    WebAl.audio = null;
    WebAl.sources = {};
  },
  alcIsExtensionPresent: function(device, name) { return 0; },
  alIsExtensionPresent: function(name) { return 0; },
  alGetError: function() {
    const e = WebAl.error;
    WebAl.error = 0;
    return e;
  },

  alGenSources: function(count, names) {
    if (!WebAl.audio) return WebAl.fail(0xA004 /* AL_INVALID_OPERATION */);
    for (let i = 0; i < count; ++i) {
      const gain = WebAl.audio.createGain();
      gain.connect(WebAl.audio.destination);
      HEAP32[(names >> 2) + i] = WebAl.name(WebAl.sources, { gain, queue: [], loop: false, state: 0x1011 /* AL_INITIAL */, offset: 0, base: 0 });
    }
  },
  alDeleteSources: function(count, names) {
    for (let i = 0; i < count; ++i) {
      const name = HEAP32[(names >> 2) + i];
      WebAl.one(name, (s) => {
        WebAl.halt(s);
        s.gain.disconnect();
        delete WebAl.sources[name];
      });
    }
  },
  alSourcePlay: function(name) { return WebAl.one(name, WebAl.resume); },
  alSourcePlayv: function(count, names) { return WebAl.each(count, names, WebAl.resume); },
  alSourcePause: function(name) { return WebAl.one(name, WebAl.pause); },
  alSourcePausev: function(count, names) { return WebAl.each(count, names, WebAl.pause); },
  alSourceStop: function(name) {
    WebAl.one(name, (s) => {
      WebAl.halt(s);
      s.state = 0x1014;
      s.offset = 0;
    });
  },
  alSourcei: function(name, param, value) {
    WebAl.one(name, (s) => {
      switch (param) {
        case 0x202: break;  // AL_SOURCE_RELATIVE: nothing is placed
        case 0x1007:  // AL_LOOPING
          s.loop = value !== 0;
          if (s.queue.length === 1 && s.queue[0].node) s.queue[0].node.loop = WebAl.loops(s);
          break;
        case 0x1009:  // AL_BUFFER
          if (WebAl.settle(s) === 0x1012 || s.state === 0x1013) return WebAl.fail(0xA004);
          if (value && !WebAl.buffers[value]) return WebAl.fail(0xA003 /* AL_INVALID_VALUE */);
          WebAl.halt(s);
          s.queue = value ? [{ buffer: value, node: null }] : [];
          break;
        case 0x1025:  // AL_SAMPLE_OFFSET
          if (WebAl.settle(s) === 0x1012) {
            WebAl.halt(s);
            WebAl.start(s, value);
          } else {
            s.offset = value;
          }
          break;
        default: WebAl.fail(0xA002 /* AL_INVALID_ENUM */);
      }
    });
  },
  alSourcef: function(name, param, value) {
    WebAl.one(name, (s) => {
      if (param === 0x100A /* AL_GAIN */) s.gain.gain.value = value;
      else if (param !== 0x1021 /* AL_ROLLOFF_FACTOR: nothing is placed */) WebAl.fail(0xA002);
    });
  },
  alSource3f: function(name, param, x, y, z) {
    WebAl.one(name, (s) => {
      if (param !== 0x1004 /* AL_POSITION: nothing is placed */) WebAl.fail(0xA002);
    });
  },
  alGetSourcei: function(name, param, out) {
    WebAl.one(name, (s) => {
      switch (param) {
        case 0x1010: HEAP32[out >> 2] = WebAl.settle(s); break;  // AL_SOURCE_STATE
        case 0x1015: HEAP32[out >> 2] = s.queue.length; break;   // AL_BUFFERS_QUEUED
        case 0x1016: HEAP32[out >> 2] = WebAl.processed(s); break;  // AL_BUFFERS_PROCESSED
        case 0x1025: HEAP32[out >> 2] = WebAl.position(s); break;   // AL_SAMPLE_OFFSET
        default: WebAl.fail(0xA002);
      }
    });
  },
  alSourceQueueBuffers: function(name, count, buffers) {
    WebAl.one(name, (s) => {
      for (let i = 0; i < count; ++i) {
        const buffer = HEAP32[(buffers >> 2) + i];
        if (!WebAl.buffers[buffer]) return WebAl.fail(0xA003);
      }
      const playing = WebAl.settle(s) === 0x1012;
      for (let i = 0; i < count; ++i) {
        const at = s.queue.length ? WebAl.frames(s) : 0, e = { buffer: HEAP32[(buffers >> 2) + i], node: null };
        s.queue.push(e);
        if (playing) WebAl.play(s, e, at, at);
      }
    });
  },
  alSourceUnqueueBuffers: function(name, count, buffers) {
    WebAl.one(name, (s) => {
      if (count > WebAl.processed(s)) return WebAl.fail(0xA003);
      for (let i = 0; i < count; ++i) {
        const e = s.queue.shift(), frames = WebAl.buffers[e.buffer].length;
        WebAl.drop(e);
        HEAP32[(buffers >> 2) + i] = e.buffer;
        // Positions count from the start of the queue, which has moved on.
        if (s.state === 0x1012) s.base += frames / WebAl.buffers[e.buffer].sampleRate;
        else if (s.state === 0x1013) s.offset -= frames;
      }
    });
  },

  alGenBuffers: function(count, names) {
    for (let i = 0; i < count; ++i) HEAP32[(names >> 2) + i] = WebAl.name(WebAl.buffers, null);
  },
  alDeleteBuffers: function(count, names) {
    for (let i = 0; i < count; ++i) {
      const name = HEAP32[(names >> 2) + i];
      if (Object.values(WebAl.sources).some((s) => s.queue.some((e) => e.buffer === name))) WebAl.fail(0xA004);
      else delete WebAl.buffers[name];
    }
  },
  alBufferData: function(name, format, data, bytes, rate) {
    if (!(name in WebAl.buffers)) return WebAl.fail(0xA001);
    const channels = format === 0x1101 /* AL_FORMAT_MONO16 */ ? 1 : format === 0x1103 /* AL_FORMAT_STEREO16 */ ? 2 : 0;
    if (!channels || !WebAl.audio) return WebAl.fail(0xA002);
    const frames = Math.floor(bytes / (2 * channels)), pcm = data >> 1;
    let buffer;
    try {
      buffer = WebAl.audio.createBuffer(channels, frames, rate);
    } catch (e) {
      return WebAl.fail(0xA003);  // no frames, or a rate the browser does not play
    }
    for (let c = 0; c < channels; ++c) {
      const out = buffer.getChannelData(c);
      for (let i = 0; i < frames; ++i) out[i] = HEAP16[pcm + i * channels + c] / 32768;
    }
    WebAl.buffers[name] = buffer;
  },
};
// Every call reaches the state above.
for (const name of Object.keys(library)) {
  if (name[0] !== '$') library[name + '__deps'] = ['$WebAl'];
}
mergeInto(LibraryManager.library, library);
