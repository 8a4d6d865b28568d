/*
 * Turns a text recipe into 16-bit mono samples. The whole recipe is parsed before anything is
 * rendered, so a rate statement also governs layers written above it. Rendering adds the layers
 * one after another into a shared buffer of doubles, and gain, clamping and rounding are applied
 * once, to the finished sum. A parse failure stops at the first bad statement, and synthesise puts
 * the line number in front of the reason found further down.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double longest_effect_seconds = 10.0;

enum class Wave { sine, square, saw, triangle, noise };

struct Layer {
    Wave wave = Wave::sine;
    double start = 0;
    // The negative start value marks a missing dur=, which parse_layer refuses after it has read
    // all the keys.
    double duration = -1;
    double freq_from = 440;
    double freq_to = 440;
    double volume = 0.5;
    double attack = 0.002;
    double decay = 0;
    double release = 0.01;
    double duty = 0.5;
    double vibrato_rate = 0;
    double vibrato_depth = 0;
    double lowpass = 0;
    uint32_t seed = 1;
};

// The whole text must be a number: strtod stops at the x of "10x", so the end test fails. strtod
// also accepts "inf" and "nan", which isfinite turns away, so the range checks in the callers can
// rely on ordinary comparisons.
bool parse_number(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value);
}

// A single number fills both halves: freq=440 is a steady pitch, and vibrato=6 means 6 hertz and 6
// semitones.
bool parse_pair(const std::string& text, double& first, double& second) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        if (!parse_number(text, first)) return false;
        second = first;
        return true;
    }
    return parse_number(text.substr(0, colon), first) && parse_number(text.substr(colon + 1), second);
}

bool parse_wave(const std::string& name, Wave& wave) {
    static const std::pair<const char*, Wave> names[] = {
        {"sine", Wave::sine}, {"square", Wave::square}, {"saw", Wave::saw},
        {"triangle", Wave::triangle}, {"noise", Wave::noise}};
    for (const auto& [text, value] : names) {
        if (name == text) {
            wave = value;
            return true;
        }
    }
    return false;
}

bool parse_layer(std::istringstream& words, Layer& layer, std::string& error) {
    std::string wave_name;
    if (!(words >> wave_name) || !parse_wave(wave_name, layer.wave)) {
        error = "unknown wave \"" + wave_name + "\"";
        return false;
    }
    std::string item;
    while (words >> item) {
        // A word without '=' becomes a key with an empty value, which parse_number refuses.
        const size_t equals = item.find('=');
        const std::string key = item.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
        double number = 0;
        bool ok = true;
        // Keys may come in any order, and a repeated key keeps its last value. Both ends of freq
        // must be above zero because render_layer divides by one and raises their ratio to a
        // power.
        if (key == "start") ok = parse_number(value, layer.start) && layer.start >= 0;
        else if (key == "dur") ok = parse_number(value, layer.duration) && layer.duration > 0;
        else if (key == "freq") ok = parse_pair(value, layer.freq_from, layer.freq_to) && layer.freq_from > 0 && layer.freq_to > 0;
        else if (key == "vol") ok = parse_number(value, layer.volume) && layer.volume >= 0 && layer.volume <= 1;
        else if (key == "attack") ok = parse_number(value, layer.attack) && layer.attack >= 0;
        else if (key == "decay") ok = parse_number(value, layer.decay) && layer.decay >= 0;
        else if (key == "release") ok = parse_number(value, layer.release) && layer.release >= 0;
        else if (key == "duty") ok = parse_number(value, layer.duty) && layer.duty > 0 && layer.duty < 1;
        else if (key == "vibrato") ok = parse_pair(value, layer.vibrato_rate, layer.vibrato_depth);
        else if (key == "lowpass") ok = parse_number(value, layer.lowpass) && layer.lowpass > 0;
        else if (key == "seed") {
            ok = parse_number(value, number) && number >= 0;
            layer.seed = static_cast<uint32_t>(number);
        } else {
            error = "unknown layer key \"" + key + "\"";
            return false;
        }
        if (!ok) {
            error = "bad value for \"" + key + "\": \"" + value + "\"";
            return false;
        }
    }
    if (layer.duration <= 0) {
        error = "layer without dur=";
        return false;
    }
    // This also bounds the mix buffer: at the highest rate, 48000, it holds at most 480000 samples
    // however many layers there are.
    if (layer.start + layer.duration > longest_effect_seconds) {
        error = "layer ends after " + std::to_string(longest_effect_seconds) + " seconds";
        return false;
    }
    return true;
}

// Phase is the position within one cycle, from 0 up to but not including 1. The triangle, for
// example, runs from -1 at phase 0 through 0 at 0.25 to 1 at 0.5 and back. Noise needs state
// between samples, so render_layer makes it itself.
double oscillator(Wave wave, double phase, double duty) {
    switch (wave) {
        case Wave::sine: return std::sin(2 * pi * phase);
        case Wave::square: return phase < duty ? 1.0 : -1.0;
        case Wave::saw: return 2 * phase - 1;
        case Wave::triangle: return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        case Wave::noise: return 0;
    }
    return 0;
}

void render_layer(const Layer& layer, double rate, std::vector<double>& mix) {
    // Fractions of a sample are dropped: at 22050, start=0.5 with dur=0.25 begins at sample 11025
    // and lasts 5512 samples.
    const size_t first = static_cast<size_t>(layer.start * rate);
    const size_t count = static_cast<size_t>(layer.duration * rate);
    if (mix.size() < first + count) mix.resize(first + count, 0.0);
    uint32_t noise_state = layer.seed * 2654435761u + 12345u;
    double noise_value = 0;
    double phase = 0;
    double filtered = 0;
    // The share of the distance to the new value that the filter covers per sample. A 1000 hertz
    // low-pass at 22050 gives about 0.25; a share of 1 lets the wave through unfiltered.
    const double filter_share = layer.lowpass > 0 ? 1 - std::exp(-2 * pi * layer.lowpass / rate) : 1;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double progress = static_cast<double>(i) / static_cast<double>(count);
        // Equal times give equal pitch ratios: a sweep from 440 to 880 is at about 622 halfway,
        // not 660.
        double freq = layer.freq_from * std::pow(layer.freq_to / layer.freq_from, progress);
        if (layer.vibrato_depth != 0) freq *= std::pow(2.0, layer.vibrato_depth * std::sin(2 * pi * layer.vibrato_rate * t) / 12);
        const double previous_phase = phase;
        // Adding up the phase, instead of computing it from t, keeps the wave free of jumps while
        // the frequency changes.
        phase += freq / rate;
        phase -= std::floor(phase);
        double value;
        if (layer.wave == Wave::noise) {
            // A phase that has fallen shows that a cycle ended. With freq=2205 at rate 22050 each
            // random value is held for about ten samples.
            if (i == 0 || phase < previous_phase) {
                noise_state = noise_state * 1664525u + 1013904223u;
                // The upper 24 bits of the state are scaled to the range from -1 up to just below
                // 1.
                noise_value = static_cast<double>(noise_state >> 8) / static_cast<double>(1u << 23) - 1.0;
            }
            value = noise_value;
        } else {
            value = oscillator(layer.wave, phase, layer.duty);
        }
        double envelope = 1;
        // The decay counts from the end of the attack, so it takes over at full level. With
        // decay=0.1 the level is down to about 0.37 a tenth of a second later.
        if (layer.attack > 0 && t < layer.attack) envelope = t / layer.attack;
        else if (layer.decay > 0) envelope = std::exp(-(t - layer.attack) / layer.decay);
        const double remaining = layer.duration - t;
        // Multiplying lets the fade start from whatever level the attack or decay has reached,
        // even when release is longer than the layer.
        if (layer.release > 0 && remaining < layer.release) envelope *= remaining / layer.release;
        filtered += filter_share * (value - filtered);
        mix[first + i] += filtered * envelope * layer.volume;
    }
}

}  // namespace

bool synthesise(const std::string& recipe, PcmSound& sound, std::string& error) {
    double rate = 22050;
    double gain = 1;
    std::vector<Layer> layers;
    std::istringstream lines(recipe);
    std::string line;
    int line_number = 0;
    while (std::getline(lines, line)) {
        ++line_number;
        // The comment is cut off before the words are split, and blank lines still count towards
        // the line number.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword)) continue;
        const std::string where = "line " + std::to_string(line_number) + ": ";
        std::string value;
        if (keyword == "rate" || keyword == "gain") {
            double number = 0;
            if (!(words >> value) || !parse_number(value, number) || number <= 0 ||
                (keyword == "rate" && (number < 8000 || number > 48000))) {
                error = where + "bad " + keyword;
                return false;
            }
            (keyword == "rate" ? rate : gain) = number;
        } else if (keyword == "layer") {
            Layer layer;
            if (!parse_layer(words, layer, error)) {
                error = where + error;
                return false;
            }
            layers.push_back(layer);
        } else {
            error = where + "unknown statement \"" + keyword + "\"";
            return false;
        }
    }
    if (layers.empty()) {
        error = "the recipe has no layer";
        return false;
    }
    std::vector<double> mix;
    for (const Layer& layer : layers) render_layer(layer, rate, mix);

    // The caller's sound is replaced only here, so a recipe that fails leaves it as it was.
    sound = PcmSound{};
    sound.samples_per_second = static_cast<uint32_t>(rate);
    sound.bytes_per_second = sound.samples_per_second * 2;
    sound.samples.reserve(mix.size() * 2);
    for (double value : mix) {
        // Overlapping layers can add up to more than full scale. A sum of 1.5 is held at 1 and
        // becomes 32767; unclamped it would not fit in 16 bits.
        const double scaled = std::clamp(value * gain, -1.0, 1.0) * 32767.0;
        put_u16(sound.samples, static_cast<uint16_t>(static_cast<int16_t>(std::lround(scaled))));
    }
    return true;
}
