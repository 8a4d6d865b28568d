// The page's sound output (src/platform/web/web_audio.cpp): an AudioContext
// whose audio worklet (audio_worklet.js, with FluidSynth's module) makes
// the music and mixes the effects on the browser's audio thread. The game
// tells it every change by message; what the game says before the worklet
// has loaded waits in order.
Module['audioOutput'] = (function () {
    const output = { context: null, node: null, waiting: [], spare: null };

    function send(message, transfer) {
        if (output.node) output.node.port.postMessage(message, transfer || []);
        else if (output.waiting) output.waiting.push({ message: message, transfer: transfer || [] });
    }

    // A context with its worklet's modules loading, or null when the page
    // has no audio worklet (a page served over plain http from another
    // machine, an old browser).
    function makeContext(rate) {
        let context;
        try {
            context = new AudioContext({ sampleRate: rate, latencyHint: 'interactive' });
        } catch (error) {
            return null;
        }
        if (!context.audioWorklet) {
            context.close();
            return null;
        }
        // The page may hand over a script it has downloaded already.
        const url = (name) => (Module['locateWorkletScript'] ? Module['locateWorkletScript'](name) : name);
        const loaded = context.audioWorklet.addModule(url('libfluidsynth.js'))
            .then(() => context.audioWorklet.addModule(url('audio_worklet.js')));
        // Reported when the game opens its sound, not before.
        loaded.catch(() => {});
        return { context: context, loaded: loaded };
    }

    // Made while the page waits for the click that starts the game: a
    // browser's first audio context takes many milliseconds to make, and its
    // modules load meanwhile. It stays suspended until the game opens its sound.
    output.prepare = function (rate) {
        if (!output.spare) output.spare = makeContext(rate);
    };

    // The rate obtained, or 0 when the page has no audio worklet.
    output.open = function (rate) {
        let made = output.spare;
        output.spare = null;
        if (made && made.context.sampleRate !== rate) {
            made.context.close();
            made = null;
        }
        if (!made) made = makeContext(rate);
        if (!made) return 0;
        const context = made.context;
        output.context = context;
        output.waiting = [];
        made.loaded
            .then(() => {
                if (output.context !== context) return;
                const node = new AudioWorkletNode(context, 'wendrix2-mixer',
                                                  { numberOfInputs: 0, outputChannelCount: [2] });
                node.connect(context.destination);
                output.node = node;
                output.waiting.forEach((held) => node.port.postMessage(held.message, held.transfer));
                output.waiting = null;
            })
            .catch((error) => console.error('wendrix2: no sound: ' + error.message));
        // A context made outside the click that started the game begins suspended.
        context.resume();
        return context.sampleRate;
    };

    output.close = function () {
        if (!output.context) return;
        output.context.close();
        output.context = null;
        output.node = null;
        output.waiting = null;
    };

    output.pause = function (paused) {
        if (!output.context) return;
        if (paused) output.context.suspend();
        else output.context.resume();
    };

    output.openSynth = function (rate, gain, soundfont) {
        send({ type: 'synth', rate: rate, gain: gain, soundfont: soundfont }, [soundfont.buffer]);
    };
    output.keepEffect = function (slot, samples, frames) {
        send({ type: 'effect', slot: slot, samples: samples, frames: frames }, [samples.buffer]);
    };
    output.startVoice = function (slot) { send({ type: 'start', slot: slot }); };
    output.stopVoices = function () { send({ type: 'stop_voices' }); };
    output.setGain = function (gain) { send({ type: 'gain', gain: gain }); };
    output.playPiece = function (piece) { send({ type: 'play', piece: piece }, [piece.buffer]); };
    output.stopPiece = function () { send({ type: 'stop_music' }); };

    return output;
})();
