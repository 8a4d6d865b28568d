// The game's sound on the page's audio thread, off the page's main thread:
// FluidSynth (js-synthesizer's libfluidsynth, added to this scope before this
// file) plays the music, and the ten effect voices are mixed over it as the
// game's own mixer does (src/audio/mixer.cpp): the music at full scale, each
// effect restarted by its play, the master gain, rounded and held to 16 bits.
// The game tells it every change by messages (audio_output.js).
'use strict';

const fluid = AudioWorkletGlobalScope.wasmModule;
const fluidReady = new Promise(function (resolve) {
    if (fluid.calledRun) resolve();
    else AudioWorkletGlobalScope.addOnPostRun(resolve);
});
const soundfontPath = '/soundfont.sf2';

class GameMixer extends AudioWorkletProcessor {
    constructor() {
        super();
        this.gain = 1;
        this.effects = [];  // per slot: { samples: Int16Array (stereo), frames }
        this.voices = [];   // per slot: frames played, or -1 when silent
        this.synth = 0;
        this.settings = 0;
        this.player = 0;
        this.block = 0;          // FluidSynth's output for one render quantum
        this.blockFrames = 0;
        this.pieceAddress = 0;   // the piece the player plays, in FluidSynth's memory
        // Messages are handled in order once FluidSynth has started.
        let chain = fluidReady;
        this.port.onmessage = (event) => {
            chain = chain.then(() => this.handle(event.data));
        };
    }

    handle(message) {
        switch (message.type) {
            case 'synth': this.openSynth(message); break;
            case 'effect':
                this.effects[message.slot] = { samples: message.samples, frames: message.frames };
                this.voices[message.slot] = -1;
                break;
            case 'start': if (this.effects[message.slot]) this.voices[message.slot] = 0; break;
            case 'stop_voices': this.voices.fill(-1); break;
            case 'gain': this.gain = message.gain; break;
            case 'play': this.playPiece(message.piece); break;
            case 'stop_music': this.stopPiece(); break;
            default: break;
        }
    }

    openSynth(message) {
        for (let level = 0; level <= 4; ++level) fluid._fluid_set_log_function(level, 0, 0);
        this.settings = fluid._new_fluid_settings();
        const setnum = (name, value) => fluid.ccall('fluid_settings_setnum', 'number',
                                                    ['number', 'string', 'number'], [this.settings, name, value]);
        setnum('synth.sample-rate', message.rate);
        setnum('synth.gain', message.gain);
        this.synth = fluid._new_fluid_synth(this.settings);
        fluid.FS.writeFile(soundfontPath, message.soundfont);
        const loaded = fluid.ccall('fluid_synth_sfload', 'number', ['number', 'string', 'number'],
                                   [this.synth, soundfontPath, 1]);
        fluid.FS.unlink(soundfontPath);
        if (loaded < 0) {
            fluid._delete_fluid_synth(this.synth);
            this.synth = 0;
        }
    }

    playPiece(piece) {
        this.stopPiece();
        if (!this.synth) return;
        this.pieceAddress = fluid._malloc(piece.length);
        fluid.HEAPU8.set(piece, this.pieceAddress);
        this.player = fluid._new_fluid_player(this.synth);
        if (!this.player) return;
        fluid._fluid_player_add_mem(this.player, this.pieceAddress, piece.length);
        fluid._fluid_player_set_loop(this.player, -1);
        fluid._fluid_player_play(this.player);
    }

    stopPiece() {
        if (this.player) {
            fluid._fluid_player_stop(this.player);
            fluid._delete_fluid_player(this.player);
            this.player = 0;
            fluid._fluid_synth_all_sounds_off(this.synth, -1);
        }
        if (this.pieceAddress) fluid._free(this.pieceAddress);
        this.pieceAddress = 0;
    }

    // The music of `frames` frames, interleaved, in FluidSynth's memory; null without a synth.
    music(frames) {
        if (!this.synth) return null;
        if (this.blockFrames < frames) {
            if (this.block) fluid._free(this.block);
            this.block = fluid._malloc(8 * frames);
            this.blockFrames = frames;
        }
        fluid._fluid_synth_write_float(this.synth, frames, this.block, 0, 2, this.block, 1, 2);
        return new Float32Array(fluid.HEAPF32.buffer, this.block, 2 * frames);
    }

    process(inputs, outputs) {
        const left = outputs[0][0];
        const right = outputs[0][1];
        const frames = left.length;
        const music = this.music(frames);
        for (let i = 0; i < frames; ++i) {
            left[i] = music ? music[2 * i] * 32767 : 0;
            right[i] = music ? music[2 * i + 1] * 32767 : 0;
        }
        for (let slot = 0; slot < this.voices.length; ++slot) {
            const played = this.voices[slot];
            if (played < 0) continue;
            const effect = this.effects[slot];
            const count = Math.min(frames, effect.frames - played);
            // A file shorter than its data is silent for the rest.
            const audible = Math.max(0, Math.min(effect.samples.length / 2 - played, count));
            for (let i = 0; i < audible; ++i) {
                left[i] += effect.samples[2 * (played + i)];
                right[i] += effect.samples[2 * (played + i) + 1];
            }
            this.voices[slot] = played + count >= effect.frames ? -1 : played + count;
        }
        for (const channel of [left, right]) {
            for (let i = 0; i < frames; ++i) {
                const scaled = Math.round(channel[i] * this.gain);
                channel[i] = Math.min(32767, Math.max(-32768, scaled)) / 32768;
            }
        }
        return true;
    }
}

registerProcessor('wendrix2-mixer', GameMixer);
