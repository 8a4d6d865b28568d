// The game's FluidSynth calls (web/fluidsynth/fluidsynth.h), carried to the
// FluidSynth module the page loaded (Module.fluid, from js-synthesizer's
// libfluidsynth). Only arguments cross: strings are re-encoded, files are
// copied from the game's file system into the synth's, and sample buffers
// are copied between the two modules' memories.
mergeInto(LibraryManager.library, {
    $fluidBridge__deps: ['$FS', '$PATH_FS'],
    $fluidBridge: {
        synth: function () { return Module['fluid']; },
        // Runs `call` with the game's file at `path` present at the same
        // absolute path in the synth's file system; false when the game has
        // no such file. The copy is removed afterwards unless `keep`:
        // FluidSynth keeps what it loaded in memory, but its player reads
        // its file only when it starts.
        withFile: function (path, call, keep) {
            var F = fluidBridge.synth();
            var absolute = PATH_FS.resolve(UTF8ToString(path));
            var data;
            try {
                data = FS.readFile(absolute);
            } catch (e) {
                return false;
            }
            var parent = absolute.substring(0, absolute.lastIndexOf('/')) || '/';
            F.FS.mkdirTree(parent);
            F.FS.writeFile(absolute, data);
            try {
                return call(absolute);
            } finally {
                if (!keep) F.FS.unlink(absolute);
            }
        },
        // One scratch block in the synth's memory for rendered samples, grown as needed.
        scratch: 0,
        scratchBytes: 0,
        scratchFor: function (bytes) {
            var F = fluidBridge.synth();
            if (fluidBridge.scratchBytes < bytes) {
                if (fluidBridge.scratch) F._free(fluidBridge.scratch);
                fluidBridge.scratch = F._malloc(bytes);
                fluidBridge.scratchBytes = bytes;
            }
            return fluidBridge.scratch;
        },
    },

    fluid_set_log_function__deps: ['$fluidBridge'],
    fluid_set_log_function: function (level, fun, data) {
        // Only switching a level's messages off crosses: a game function
        // cannot be called from the synth's module.
        if (fun === 0) fluidBridge.synth()._fluid_set_log_function(level, 0, 0);
        return 0;
    },

    new_fluid_settings__deps: ['$fluidBridge'],
    new_fluid_settings: function () { return fluidBridge.synth()._new_fluid_settings(); },
    delete_fluid_settings__deps: ['$fluidBridge'],
    delete_fluid_settings: function (settings) { fluidBridge.synth()._delete_fluid_settings(settings); },
    fluid_settings_setnum__deps: ['$fluidBridge'],
    fluid_settings_setnum: function (settings, name, value) {
        return fluidBridge.synth().ccall('fluid_settings_setnum', 'number', ['number', 'string', 'number'],
                                         [settings, UTF8ToString(name), value]);
    },

    new_fluid_synth__deps: ['$fluidBridge'],
    new_fluid_synth: function (settings) { return fluidBridge.synth()._new_fluid_synth(settings); },
    delete_fluid_synth__deps: ['$fluidBridge'],
    delete_fluid_synth: function (synth) { fluidBridge.synth()._delete_fluid_synth(synth); },
    fluid_synth_sfload__deps: ['$fluidBridge'],
    fluid_synth_sfload: function (synth, path, resetPresets) {
        var loaded = fluidBridge.withFile(path, function (absolute) {
            return fluidBridge.synth().ccall('fluid_synth_sfload', 'number', ['number', 'string', 'number'],
                                             [synth, absolute, resetPresets]);
        });
        return loaded === false ? -1 : loaded;
    },
    fluid_synth_write_float__deps: ['$fluidBridge'],
    fluid_synth_write_float: function (synth, frames, left, leftOffset, leftStep, right, rightOffset, rightStep) {
        // The synth writes into a copy of the game's buffers, which then
        // goes back whole: positions it does not write keep their values.
        var leftFloats = leftOffset + (frames - 1) * leftStep + 1;
        var rightFloats = rightOffset + (frames - 1) * rightStep + 1;
        var shared = left === right;
        var leftBytes = 4 * (shared ? Math.max(leftFloats, rightFloats) : leftFloats);
        var total = leftBytes + (shared ? 0 : 4 * rightFloats);
        var F = fluidBridge.synth();
        var block = fluidBridge.scratchFor(total);
        var rightBlock = shared ? block : block + leftBytes;
        F.HEAPU8.set(HEAPU8.subarray(left, left + leftBytes), block);
        if (!shared) F.HEAPU8.set(HEAPU8.subarray(right, right + 4 * rightFloats), rightBlock);
        var result = F._fluid_synth_write_float(synth, frames, block, leftOffset, leftStep,
                                                rightBlock, rightOffset, rightStep);
        HEAPU8.set(F.HEAPU8.subarray(block, block + leftBytes), left);
        if (!shared) HEAPU8.set(F.HEAPU8.subarray(rightBlock, rightBlock + 4 * rightFloats), right);
        return result;
    },
    fluid_synth_all_sounds_off__deps: ['$fluidBridge'],
    fluid_synth_all_sounds_off: function (synth, channel) {
        return fluidBridge.synth()._fluid_synth_all_sounds_off(synth, channel);
    },

    fluid_is_midifile__deps: ['$fluidBridge'],
    fluid_is_midifile: function (path) {
        var found = fluidBridge.withFile(path, function (absolute) {
            return fluidBridge.synth().ccall('fluid_is_midifile', 'number', ['string'], [absolute]);
        });
        return found === false ? 0 : found;
    },
    new_fluid_player__deps: ['$fluidBridge'],
    new_fluid_player: function (synth) { return fluidBridge.synth()._new_fluid_player(synth); },
    delete_fluid_player__deps: ['$fluidBridge'],
    delete_fluid_player: function (player) { fluidBridge.synth()._delete_fluid_player(player); },
    fluid_player_add__deps: ['$fluidBridge'],
    fluid_player_add: function (player, path) {
        var added = fluidBridge.withFile(path, function (absolute) {
            return fluidBridge.synth().ccall('fluid_player_add', 'number', ['number', 'string'], [player, absolute]);
        }, true);
        return added === false ? -1 : added;
    },
    fluid_player_play__deps: ['$fluidBridge'],
    fluid_player_play: function (player) { return fluidBridge.synth()._fluid_player_play(player); },
    fluid_player_stop__deps: ['$fluidBridge'],
    fluid_player_stop: function (player) { return fluidBridge.synth()._fluid_player_stop(player); },
    fluid_player_set_loop__deps: ['$fluidBridge'],
    fluid_player_set_loop: function (player, loop) { return fluidBridge.synth()._fluid_player_set_loop(player, loop); },
});
