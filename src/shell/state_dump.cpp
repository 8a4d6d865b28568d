/*
 * Turns a Game into one line of JSON, and hashes that line into a digest for comparing two runs.
 * state_json_line opens a root JsonObject on a string stream and passes the same stream to the
 * write functions, which open nested objects on it; text therefore comes out strictly in call
 * order. state_digest reuses that line and adds four fields the JSON does not show. A change to
 * the JSON's names, order or fields changes the digest as well.
 */
#include "shell/state_dump.h"

#include <algorithm>
#include <sstream>

#include "audio/sound.h"
#include "demo/demo_file.h"

namespace {

// Indexed by the effect's slot number, so the order must match the slots; an effect event with
// which 1 is written as "bomb".
const char* const effect_names[effect_count] = {"gun", "bomb", "jump", "hit", "get",
                                                "tgun", "ssai", "ok", "sel", "beem"};

// Writes "name":value pairs separated by commas.
class JsonObject {
public:
    // The braces follow the object's lifetime: a nested JsonObject has to be destroyed before its
    // parent writes another key.
    explicit JsonObject(std::ostringstream& out) : out_(out) { out_ << '{'; }
    ~JsonObject() { out_ << '}'; }
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;

    // Writes the comma and the quoted name, then hands back the stream for the value. Calling
    // number("x", 3) and number("y", 4) gives {"x":3,"y":4} once the object closes. The caller
    // must write exactly one value before the next key.
    std::ostringstream& key(const char* name) {
        if (!first_) out_ << ',';
        first_ = false;
        out_ << '"' << name << "\":";
        return out_;
    }
    void number(const char* name, int64_t value) { key(name) << value; }

private:
    std::ostringstream& out_;
    bool first_ = true;
};

// The cast makes byte-sized elements print as numbers; a uint8_t sent to the stream directly would
// come out as a character. Three values 1, 2, 3 give [1,2,3], and a count of zero gives [].
template <typename T>
void number_array(std::ostringstream& out, const T* values, size_t count) {
    out << '[';
    for (size_t i = 0; i < count; ++i) out << (i ? "," : "") << static_cast<int64_t>(values[i]);
    out << ']';
}

// The caller has already written the key, and the closing brace comes when o leaves scope at the
// end.
void write_stage(std::ostringstream& out, const Stage& s) {
    JsonObject o(out);
    o.number("number", s.number);
    o.number("width_tiles", s.width_tiles);
    o.number("width_px", s.width_px);
    o.number("height_px", s.height_px);
    o.number("active_objects", s.active_objects);
    o.number("kills_to_clear", s.kills_to_clear);
    o.number("inertia", s.inertia);
    o.number("corner_exit_taken", s.corner_exit_taken);
}

void write_camera(std::ostringstream& out, const Camera& c) {
    JsonObject o(out);
    o.number("left", c.left);
    o.number("top", c.top);
    o.number("right", c.right);
    o.number("bottom", c.bottom);
}

void write_player(std::ostringstream& out, const Player& p) {
    JsonObject o(out);
    o.number("energy", p.energy);
    o.number("x", p.x);
    o.number("y", p.y);
    o.number("speed_x", p.speed_x);
    o.number("facing", p.facing);
    o.number("held_direction", p.held_direction);
    o.number("frame", p.frame);
    o.number("frame_ticks", p.frame_ticks);
    o.number("posture", p.posture);
    o.number("speed_y", p.speed_y);
    o.number("jump_armed", p.jump_armed);
    o.number("invulnerable_ticks", p.invulnerable_ticks);
    o.number("blink_phase", p.blink_phase);
    o.number("damage_bar", p.damage_bar);
    o.number("hit_damage", p.hit_damage);
    o.number("fire_armed", p.fire_armed);
}

void write_shot(std::ostringstream& out, const Shot& s) {
    JsonObject o(out);
    o.number("direction", s.direction);
    o.number("x", s.x);
    o.number("y", s.y);
    o.number("age", s.age);
    o.number("frame", s.frame);
}

void write_object(std::ostringstream& out, const ObjectRecord& r) {
    JsonObject o(out);
    o.number("x", r.x);
    o.number("y", r.y);
    o.number("type", r.type);
    o.number("param", r.param);
    o.number("life", r.life);
    o.number("tick", r.tick);
}

}  // namespace

std::string state_json_line(const Game& game, uint64_t call, uint32_t tick,
                            const std::vector<AudioEvent>& audio_events) {
    std::ostringstream out;
    {
        // The inner block ends o before out.str() is read; otherwise the last brace would be
        // missing from the line.
        JsonObject o(out);
        o.number("call", static_cast<int64_t>(call));
        o.number("tick", tick);
        o.number("scene", game.scene);
        o.number("scene_step", game.scene_step);
        o.number("scene_counter", game.scene_counter);
        o.number("fade_level", game.fade_level);
        write_stage(o.key("Stage"), game.stage);
        write_camera(o.key("Camera"), game.camera);
        write_player(o.key("Player"), game.player);
        std::ostringstream& shots = o.key("shots");
        shots << '[';
        for (int i = 0; i < shot_slot_count; ++i) {
            if (i) shots << ',';
            write_shot(shots, game.shots[i]);
        }
        shots << ']';
        number_array(o.key("play_clock"), game.play_clock, play_clock_digits);
        // The records the object walk visits.
        std::ostringstream& objects = o.key("objects");
        objects << '[';
        // The smaller of the two counts keeps the index inside the vector: 12 active over 10
        // records visits 10.
        const size_t visited = std::min<size_t>(game.stage.active_objects, game.stage.objects.size());
        for (size_t i = 0; i < visited; ++i) {
            if (i) objects << ',';
            write_object(objects, game.stage.objects[i]);
        }
        objects << ']';
        number_array(o.key("action_state"), game.action_state, 8);
        std::ostringstream& effects = o.key("effects");
        effects << '[';
        bool first = true;
        for (const AudioEvent& e : audio_events) {
            // Effects whose number has no name are dropped, which also guards the lookup in
            // effect_names.
            if (e.what != "effect" || e.which < 0 || e.which >= effect_count) continue;
            effects << (first ? "" : ",") << '"' << effect_names[e.which] << '"';
            first = false;
        }
        effects << ']';
        std::ostringstream& music = o.key("music");
        music << '[';
        first = true;
        for (const AudioEvent& e : audio_events) {
            if (e.what == "effect") continue;
            music << (first ? "" : ",") << "{\"event\":\"" << e.what << "\",\"which\":" << e.which << '}';
            first = false;
        }
        music << ']';
    }
    return out.str();
}

uint64_t state_digest(const Game& game) {
    std::ostringstream text;
    // Fixed zeros and an empty event list keep the call number, the tick and the sound events out
    // of the digest, so the same play state gives the same value at another time.
    text << state_json_line(game, 0, 0, {}) << " random_state=" << game.random_state << " skip=" << game.skip_progress
         << " continue=" << game.continue_choice << " slide=" << game.slide_offset;
    const std::string bytes = text.str();
    return fnv1a64(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
