/*
 * Turns note text into a Standard MIDI File in two passes. compose first reads the text line by
 * line, gathering note words unparsed into patterns and tracks. play_words and play_word then
 * expand each track's words into timed events in a TrackBuilder, whose clock and velocity carry on
 * from word to word, through patterns too. The output is cleared and written only after all tracks
 * have passed the length checks: one chunk for tempo and meter, then one per track. Failures come
 * back as false with a message, to which compose adds the line or the track it arose in.
 */
#include "compose.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

namespace {

// 480 keeps every allowed length a whole number of ticks, dotted or not: a /32 is 60 ticks and 90
// dotted, a /24 is 80 and 120.
constexpr int ticks_per_quarter = 480;
constexpr int whole_note = 4 * ticks_per_quarter;
// Counted from zero, as in the MIDI status byte; the text writes this channel as 10.
constexpr int drum_channel = 9;
// Pattern names are looked up while playing, so a pattern can name itself; this limit is what ends
// such a recursion.
constexpr int deepest_pattern_nesting = 8;

// Words stay unparsed until a track plays them, so a pattern may use one defined further down, and
// a bad note is reported by track rather than by line.
struct Block {
    std::vector<std::string> words;
};

struct TrackSettings {
    std::string name;
    // Held as written, 1 to 128; one is subtracted when the program change is written.
    int program = 1;
    // Held from zero: channel=10 in the text is stored as 9.
    int channel = 0;
    int velocity = 90;
    int volume = 100;
    int pan = 64;
    Block notes;
};

// One complete MIDI message with its absolute time in ticks from the start of the track;
// put_track_chunk turns the times into differences.
struct Event {
    uint32_t time;
    int order;  // note-offs before everything else at the same time
    Bytes data;
};

struct TrackBuilder {
    // A reference, so the map in compose must outlive the builder.
    const std::map<std::string, Block>& patterns;
    int bar_ticks;
    int channel;
    int velocity;
    // The write position in ticks. Notes and rests move it; bar lines and velocity words do not.
    uint32_t time = 0;
    std::vector<Event> events;
    std::string error;
};

// A '#' that starts a word starts a comment; inside a word it is a sharp.
std::string strip_comment(const std::string& line) {
    // In "f#5/8 # lead" the first '#' follows a letter and stays, while the second follows a space
    // and cuts the line there.
    for (size_t at = 0; at < line.size(); ++at) {
        if (line[at] == '#' && (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t')) return line.substr(0, at);
    }
    return line;
}

// The whole text must be a number, so "4x" fails. On failure value keeps what it held.
bool parse_int(const std::string& text, int& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // strtol returns the largest or smallest long on overflow, so the range test refuses those
    // numbers too.
    if (end != text.c_str() + text.size() || number < -100000 || number > 100000) return false;
    value = static_cast<int>(number);
    return true;
}

bool drum_pitch(const std::string& name, int& pitch) {
    static const std::map<std::string, int> drums = {
        {"kick", 36}, {"snare", 38}, {"clap", 39}, {"hat", 42}, {"ltom", 45},
        {"open", 46}, {"tom", 50}, {"crash", 49}, {"ride", 51}};
    const auto found = drums.find(name);
    if (found == drums.end()) return false;
    pitch = found->second;
    return true;
}

bool note_pitch(const std::string& name, int transpose, int& pitch) {
    // Drum names come first and skip the transposition, so a drum keeps its sound inside a shifted
    // pattern.
    if (drum_pitch(name, pitch)) return true;
    // Semitones above c, because octave numbers change at c; that is why a and b hold the highest
    // values.
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (name.size() < 2 || name[0] < 'a' || name[0] > 'g') return false;
    int semitone = steps[name[0] - 'a'];
    size_t at = 1;
    // A 'b' after the letter is a flat only if more text follows it. In "bb3" the first b is the
    // note and the second the flat.
    if (name[at] == '#') ++semitone, ++at;
    else if (name[at] == 'b' && name.size() > 2) --semitone, ++at;
    int octave = 0;
    if (!parse_int(name.substr(at), octave) || octave < 0 || octave > 9) return false;
    // c4 gives (4 + 1) * 12 + 0 = 60, and bb3 gives 4 * 12 + 11 - 1 = 58.
    pitch = (octave + 1) * 12 + semitone + transpose;
    // Tested after the shift, since a transposition can push a valid note out of the MIDI range:
    // g9 is 127, and one semitone more is refused.
    return pitch >= 0 && pitch <= 127;
}

bool note_length(const std::string& text, int& ticks) {
    const bool dotted = !text.empty() && text.back() == '.';
    int fraction = 0;
    if (!parse_int(dotted ? text.substr(0, text.size() - 1) : text, fraction)) return false;
    static const int allowed[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32};
    // The table also keeps zero and negative numbers away from the division below.
    if (std::find(std::begin(allowed), std::end(allowed), fraction) == std::end(allowed)) return false;
    ticks = whole_note / fraction;
    // "4." gives 480 + 240 = 720 ticks.
    if (dotted) ticks += ticks / 2;
    return true;
}

void add_event(TrackBuilder& track, uint32_t time, int order, std::initializer_list<uint8_t> bytes) {
    track.events.push_back({time, order, Bytes(bytes)});
}

// Declared ahead because play_word and play_words call each other when a pattern is played.
bool play_words(TrackBuilder& track, const Block& block, int transpose, int depth);

// Tries the word as a bar line, a velocity, a pattern and last a note. On false the reason is in
// track.error, and the callers stop at once.
bool play_word(TrackBuilder& track, const std::string& word, int transpose, int depth) {
    if (word == "|") {
        // Measured from the start of the track, not of the pattern, so the same pattern can pass
        // at one place and fail at another. In 3/4 a bar is 1440 ticks; a bar line at 1920 is
        // reported at beat 4, counted in quarter notes from zero.
        if (track.time % static_cast<uint32_t>(track.bar_ticks) != 0) {
            track.error = "bar line at beat " + std::to_string(track.time / static_cast<double>(ticks_per_quarter)) +
                          " is not on a bar";
            return false;
        }
        return true;
    }
    if (word[0] == 'v' && word.size() > 1 && std::isdigit(static_cast<unsigned char>(word[1]))) {
        // Stored in the builder, so a velocity set inside a pattern stays in force after the
        // pattern ends.
        if (!parse_int(word.substr(1), track.velocity) || track.velocity < 1 || track.velocity > 127) {
            track.error = "bad velocity \"" + word + "\"";
            return false;
        }
        return true;
    }
    if (word[0] == '@') {
        std::string name = word.substr(1);
        int repeats = 1;
        int shift = 0;
        // The repeat is cut off before the shift is looked for, so the shift must come first:
        // "@riff^-5*4" works, while "@riff*4^-5" fails because "4^-5" is not a number.
        const size_t star = name.find('*');
        if (star != std::string::npos) {
            if (!parse_int(name.substr(star + 1), repeats) || repeats < 1 || repeats > 64) {
                track.error = "bad repeat in \"" + word + "\"";
                return false;
            }
            name.resize(star);
        }
        const size_t caret = name.find('^');
        if (caret != std::string::npos) {
            if (!parse_int(name.substr(caret + 1), shift)) {
                track.error = "bad transposition in \"" + word + "\"";
                return false;
            }
            name.resize(caret);
        }
        const auto found = track.patterns.find(name);
        if (found == track.patterns.end()) {
            track.error = "no pattern \"" + name + "\"";
            return false;
        }
        // A track's own words run at depth 0, so eight patterns can be nested and the ninth is
        // refused.
        if (depth >= deepest_pattern_nesting) {
            track.error = "patterns nested too deeply at \"" + name + "\"";
            return false;
        }
        for (int i = 0; i < repeats; ++i) {
            // Shifts add up through the levels: a pattern played with ^12 from inside one played
            // with ^-5 sounds 7 semitones up.
            if (!play_words(track, found->second, transpose + shift, depth + 1)) return false;
        }
        return true;
    }
    const size_t slash = word.find('/');
    int ticks = 0;
    if (slash == std::string::npos || !note_length(word.substr(slash + 1), ticks)) {
        track.error = "bad note \"" + word + "\" (a length such as /4 is needed)";
        return false;
    }
    const std::string pitches = word.substr(0, slash);
    if (pitches != "r") {
        std::istringstream pitch_list(pitches);
        std::string pitch_name;
        // A note sounds for nine tenths of its length: a quarter is released after 432 of 480
        // ticks, so a repeated pitch ends before it starts again.
        const uint32_t sounding = static_cast<uint32_t>(ticks * 9 / 10);
        const uint8_t channel = static_cast<uint8_t>(track.channel);
        // The clock stands still in this loop, which makes all pitches of a chord start together.
        while (std::getline(pitch_list, pitch_name, '+')) {
            int pitch = 0;
            if (!note_pitch(pitch_name, transpose, pitch)) {
                track.error = "bad pitch \"" + pitch_name + "\" in \"" + word + "\"";
                return false;
            }
            add_event(track, track.time, 1,
                      {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(pitch), static_cast<uint8_t>(track.velocity)});
            add_event(track, track.time + sounding, 0, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(pitch), 0});
        }
    }
    // Moves on by the full written length, not the sounding part, and does so for rests as well.
    track.time += static_cast<uint32_t>(ticks);
    return true;
}

bool play_words(TrackBuilder& track, const Block& block, int transpose, int depth) {
    for (const std::string& word : block.words) {
        if (!play_word(track, word, transpose, depth)) return false;
    }
    return true;
}

// Writes a MIDI variable-length number: seven bits per byte, highest group first, the top bit set
// on all bytes but the last. 480 splits into 0x60 and 3 and is written as 0x83 0x60.
void put_quantity(Bytes& out, uint32_t value) {
    // Five groups of seven bits hold any 32-bit value.
    uint8_t groups[5];
    int count = 0;
    // The body runs at least once, so zero still yields its one byte.
    do {
        groups[count++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 0) {
        --count;
        out.push_back(static_cast<uint8_t>(groups[count] | (count > 0 ? 0x80 : 0)));
    }
}

void put_track_chunk(Bytes& midi, std::vector<Event> events, uint32_t end_time) {
    // The sort must be stable: a track's setup events all have time 0 and order 0 and keep the
    // order they were added in, ahead of the first note-on with its order 1.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.time != b.time ? a.time < b.time : a.order < b.order;
    });
    Bytes body;
    uint32_t now = 0;
    for (const Event& event : events) {
        put_quantity(body, event.time - now);
        now = event.time;
        body.insert(body.end(), event.data.begin(), event.data.end());
    }
    // The end marker waits until end_time, so the silence after the last note-off and any closing
    // rests still count towards the track's length.
    put_quantity(body, end_time - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    put_tag(midi, "MTrk");
    const uint32_t size = static_cast<uint32_t>(body.size());
    // MIDI lengths are big-endian, so put_u32, which writes the low byte first, does not fit here.
    midi.insert(midi.end(), {static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16),
                             static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)});
    midi.insert(midi.end(), body.begin(), body.end());
}

Event meta_text(uint8_t type, const std::string& text) {
    Event event{0, 0, {0xFF, type}};
    put_quantity(event.data, static_cast<uint32_t>(text.size()));
    event.data.insert(event.data.end(), text.begin(), text.end());
    return event;
}

// Reads the rest of a track line: the name, then key=value items in any order. A key given twice
// keeps the later value, and absent keys keep the defaults of TrackSettings.
bool parse_track_settings(std::istringstream& words, TrackSettings& track, std::string& error) {
    if (!(words >> track.name)) {
        error = "track without a name";
        return false;
    }
    std::string item;
    while (words >> item) {
        const size_t equals = item.find('=');
        const std::string key = item.substr(0, equals);
        int value = 0;
        if (equals == std::string::npos || !parse_int(item.substr(equals + 1), value)) {
            error = "bad track setting \"" + item + "\"";
            return false;
        }
        bool in_range = value >= 0 && value <= 127;
        // Each branch stores the value before the range is judged below; that does no harm,
        // because compose gives up on false.
        if (key == "program") in_range = value >= 1 && value <= 128, track.program = value;
        else if (key == "channel") in_range = value >= 1 && value <= 16, track.channel = value - 1;
        else if (key == "velocity") in_range = in_range && value >= 1, track.velocity = value;
        else if (key == "volume") track.volume = value;
        else if (key == "pan") track.pan = value;
        else {
            error = "unknown track setting \"" + key + "\"";
            return false;
        }
        if (!in_range) {
            error = "track setting out of range: \"" + item + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

bool compose(const std::string& text, Bytes& midi, std::string& error) {
    int tempo = 120;
    int meter_top = 4;
    int meter_bottom = 4;
    std::map<std::string, Block> patterns;
    std::vector<TrackSettings> tracks;
    // The block that receives note words. Growing the tracks vector can move its elements, but the
    // pointer is set anew right after each addition, and map entries stay where they are.
    Block* current = nullptr;

    std::istringstream lines(text);
    std::string line;
    int line_number = 0;
    while (std::getline(lines, line)) {
        ++line_number;
        line = strip_comment(line);
        std::istringstream words(line);
        std::string keyword;
        // Blank and comment-only lines are skipped after being counted, so line numbers in
        // messages match the text.
        if (!(words >> keyword)) continue;
        const std::string where = "line " + std::to_string(line_number) + ": ";
        if (keyword == "tempo") {
            std::string value;
            if (!(words >> value) || !parse_int(value, tempo) || tempo < 20 || tempo > 400) {
                error = where + "bad tempo";
                return false;
            }
        } else if (keyword == "meter") {
            std::string value;
            const size_t slash = (words >> value) ? value.find('/') : std::string::npos;
            if (slash == std::string::npos || !parse_int(value.substr(0, slash), meter_top) ||
                !parse_int(value.substr(slash + 1), meter_bottom) || meter_top < 1 || meter_top > 32 ||
                (meter_bottom != 2 && meter_bottom != 4 && meter_bottom != 8)) {
                error = where + "bad meter";
                return false;
            }
        } else if (keyword == "pattern") {
            std::string name;
            if (!(words >> name)) {
                error = where + "pattern without a name";
                return false;
            }
            // Naming a pattern again reopens it, and the new words are appended to the old ones.
            current = &patterns[name];
        } else if (keyword == "track") {
            tracks.emplace_back();
            if (!parse_track_settings(words, tracks.back(), error)) {
                error = where + error;
                return false;
            }
            current = &tracks.back().notes;
        } else {
            if (current == nullptr) {
                error = where + "notes before any track or pattern";
                return false;
            }
            // The keyword was no statement, so it is itself the first note word of the line.
            current->words.push_back(keyword);
            std::string word;
            while (words >> word) current->words.push_back(word);
        }
    }
    if (tracks.empty()) {
        error = "no track";
        return false;
    }

    // Tempo and meter are used only after the whole text is read, so the last statement of each
    // holds for the entire piece. 6/8 gives 1920 * 6 / 8 = 1440 ticks.
    const int bar_ticks = whole_note * meter_top / meter_bottom;
    // Filled in the order of tracks; the writing loop below pairs the two by index.
    std::vector<TrackBuilder> built;
    for (const TrackSettings& settings : tracks) {
        built.push_back(TrackBuilder{patterns, bar_ticks, settings.channel, settings.velocity, 0, {}, {}});
        TrackBuilder& track = built.back();
        if (!play_words(track, settings.notes, 0, 0)) {
            error = "track " + settings.name + ": " + track.error;
            return false;
        }
        // Zero needs its own test, since it would pass as a multiple of the bar.
        if (track.time == 0 || track.time % static_cast<uint32_t>(bar_ticks) != 0) {
            error = "track " + settings.name + " does not end on a bar line";
            return false;
        }
        if (track.time != built.front().time) {
            error = "track " + settings.name + " lasts " + std::to_string(track.time / bar_ticks) + " bars, track " +
                    tracks.front().name + " " + std::to_string(built.front().time / bar_ticks);
            return false;
        }
    }
    const uint32_t end_time = built.front().time;

    // From here nothing returns false, so a failed call leaves the caller's midi as it was.
    midi.clear();
    put_tag(midi, "MThd");
    midi.insert(midi.end(), {0, 0, 0, 6, 0, 1});
    // One more than the tracks, for the tempo and meter chunk.
    const size_t track_count = tracks.size() + 1;
    midi.insert(midi.end(), {static_cast<uint8_t>(track_count >> 8), static_cast<uint8_t>(track_count),
                             static_cast<uint8_t>(ticks_per_quarter >> 8), static_cast<uint8_t>(ticks_per_quarter)});

    // Microseconds per quarter note: tempo 120 gives 500000. The slowest tempo, 20, gives 3000000,
    // which still fits the three bytes written below.
    const uint32_t microseconds = 60000000u / static_cast<uint32_t>(tempo);
    // MIDI stores the lower meter number as a power of two: 8 becomes 3.
    int bottom_power = 0;
    while ((1 << bottom_power) < meter_bottom) ++bottom_power;
    std::vector<Event> conductor = {
        {0, 0, {0xFF, 0x51, 0x03, static_cast<uint8_t>(microseconds >> 16), static_cast<uint8_t>(microseconds >> 8),
                static_cast<uint8_t>(microseconds)}},
        {0, 0, {0xFF, 0x58, 0x04, static_cast<uint8_t>(meter_top), static_cast<uint8_t>(bottom_power), 24, 8}},
    };
    put_track_chunk(midi, conductor, end_time);

    for (size_t i = 0; i < tracks.size(); ++i) {
        const TrackSettings& settings = tracks[i];
        const uint8_t channel = static_cast<uint8_t>(settings.channel);
        std::vector<Event> events = {meta_text(0x03, settings.name)};
        if (settings.channel != drum_channel) {
            events.push_back({0, 0, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(settings.program - 1)}});
        }
        events.push_back({0, 0, {static_cast<uint8_t>(0xB0 | channel), 7, static_cast<uint8_t>(settings.volume)}});
        events.push_back({0, 0, {static_cast<uint8_t>(0xB0 | channel), 10, static_cast<uint8_t>(settings.pan)}});
        // The setup events must already be in the list, so that the stable sort leaves them before
        // the notes.
        events.insert(events.end(), built[i].events.begin(), built[i].events.end());
        put_track_chunk(midi, events, end_time);
    }
    return true;
}
