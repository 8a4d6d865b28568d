/*
 * Encodes and decodes demo files: a header closed by its own digest, then tagged records for runs
 * of frames with the same input word, for stage marks and for the end. Numbers are little-endian,
 * either of fixed size or as varints. DemoWriter gathers frames into one pending run and writes it
 * out before any other record, so file order is play order. parse_demo checks the same layout and,
 * at the first fault, returns the records read so far with problem set.
 */
#include "demo/demo_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t record_run = 'R';
constexpr uint8_t record_stage = 'S';
constexpr uint8_t record_end = 'E';

class Bytes {
public:
    void u8(uint8_t value) { out.push_back(value); }
    void u16(uint16_t value) { little(value, 2); }
    void u32(uint32_t value) { little(value, 4); }
    void u64(uint64_t value) { little(value, 8); }
    // Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC
    // 0x02.
    void varint(uint64_t value) {
        while (value >= 0x80) {
            out.push_back(static_cast<uint8_t>(value | 0x80));
            value >>= 7;
        }
        out.push_back(static_cast<uint8_t>(value));
    }
    void text(const std::string& value) {
        u8(static_cast<uint8_t>(value.size()));
        out.insert(out.end(), value.begin(), value.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(value.size(), 255)));
    }
    std::vector<uint8_t> out;

private:
    void little(uint64_t value, int size) {
        for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
};

// Reads from a byte range; every read fails once past the end.
class Reader {
public:
    // Keeps a reference, so the vector must outlive the reader, and the start must not lie past
    // its end.
    Reader(const std::vector<uint8_t>& bytes, size_t at = 0) : bytes_(bytes), at_(at) {}
    bool u8(uint8_t& value) { return little(value, 1); }
    bool u16(uint16_t& value) { return little(value, 2); }
    bool u32(uint32_t& value) { return little(value, 4); }
    bool u64(uint64_t& value) { return little(value, 8); }
    bool varint(uint64_t& value) {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t byte = 0;
            if (!u8(byte)) return false;
            value |= uint64_t{byte & 0x7Fu} << shift;
            // The tenth byte, at shift 63, has room for a single bit, so anything above 1 there
            // would overflow 64 bits and is refused.
            if ((byte & 0x80) == 0) return shift < 63 || byte <= 1;
        }
        return false;
    }
    bool text(std::string& value) {
        uint8_t size = 0;
        if (!u8(size) || bytes_.size() - at_ < size) return false;
        value.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
        at_ += size;
        return true;
    }
    size_t at() const { return at_; }
    bool done() const { return at_ == bytes_.size(); }

private:
    template <typename T>
    bool little(T& value, size_t size) {
        // Since at_ never passes the end, this subtraction cannot wrap as at_ + size could. A
        // failed read moves nothing and leaves value as it was.
        if (bytes_.size() - at_ < size) return false;
        uint64_t read = 0;
        for (size_t i = 0; i < size; ++i) read |= uint64_t{bytes_[at_ + i]} << (8 * i);
        at_ += size;
        value = static_cast<T>(read);
        return true;
    }
    const std::vector<uint8_t>& bytes_;
    size_t at_;
};

// Sets end to the first byte after the header, but only on success; on failure the header may be
// partly filled.
bool read_header(const std::vector<uint8_t>& bytes, DemoHeader& header, std::string& problem, size_t& end) {
    if (bytes.size() < sizeof demo_magic || std::memcmp(bytes.data(), demo_magic, sizeof demo_magic) != 0) {
        problem = "not a Wendrix2 demo";
        return false;
    }
    Reader fields(bytes, sizeof demo_magic);
    uint16_t version = 0;
    if (!fields.u16(version)) {
        problem = "cut inside its header";
        return false;
    }
    // Checked before the other fields are read, so a demo of another format is named as such and
    // not reported as damaged.
    if (version != demo_format_version) {
        problem = "a demo of format " + std::to_string(version) + "; this game plays format " +
                  std::to_string(demo_format_version);
        return false;
    }
    uint8_t settings_size = 0;
    uint16_t file_count = 0;
    bool ok = fields.text(header.game_version) && fields.u8(header.seed_draws) && fields.u32(header.random_state) &&
              fields.u8(settings_size) && settings_size <= 70;
    for (uint8_t i = 0; ok && i < settings_size; ++i) {
        uint8_t byte = 0;
        ok = fields.u8(byte);
        header.settings.push_back(byte);
    }
    ok = ok && fields.u16(file_count);
    for (uint16_t i = 0; ok && i < file_count; ++i) {
        DemoFileDigest file;
        ok = fields.text(file.name) && !file.name.empty() && fields.u64(file.digest);
        header.files.push_back(file);
    }
    // The digest covers everything from the magic up to this point, but not its own eight bytes.
    const size_t digested = fields.at();
    uint64_t digest = 0;
    ok = ok && fields.u64(digest);
    if (!ok) {
        problem = "cut or damaged inside its header";
        return false;
    }
    // Seeding from the clock discards 0 to 99 draws, so a larger count is refused even when the
    // digest matches.
    if (digest != fnv1a64(bytes.data(), digested) || header.seed_draws > 99) {
        problem = "its header is damaged";
        return false;
    }
    end = fields.at();
    return true;
}

std::string where(const DemoRead& demo, size_t at) {
    return "at byte " + std::to_string(at) + ", after frame " + std::to_string(demo.frames);
}

}  // namespace

// FNV-1a, with the product wrapping at 64 bits. The digest argument is the running value, so
// passing an earlier result back in continues it over further bytes.
uint64_t fnv1a64(const uint8_t* bytes, size_t size, uint64_t digest) {
    for (size_t i = 0; i < size; ++i) digest = (digest ^ bytes[i]) * 1099511628211ull;
    return digest;
}

DemoRead parse_demo(const std::vector<uint8_t>& bytes) {
    DemoRead demo;
    size_t body = 0;
    if (!read_header(bytes, demo.header, demo.problem, body)) return demo;
    Reader in(bytes, body);
    demo.header_ok = true;
    while (!in.done()) {
        const size_t start = in.at();
        uint8_t tag = 0;
        // Cannot fail, because the loop has just seen that at least one byte is left.
        in.u8(tag);
        if (tag == record_run) {
            DemoRun run;
            if (!in.varint(run.frames) || !in.u32(run.word)) {
                demo.problem = "cut " + where(demo, start);
                return demo;
            }
            // The writer never stores an empty run and splits one at UINT32_MAX frames, so neither
            // limit refuses a run it wrote.
            if (run.frames == 0 || (run.word & ~demo_bits::used) != 0 || run.frames > UINT32_MAX) {
                demo.problem = "damaged " + where(demo, start);
                return demo;
            }
            demo.runs.push_back(run);
            demo.frames += run.frames;
        } else if (tag == record_stage) {
            DemoStageMark mark;
            uint16_t stage = 0;
            if (!in.u16(stage) || !in.varint(mark.frame)) {
                demo.problem = "cut " + where(demo, start);
                return demo;
            }
            // The stage number is stored as unsigned 16 bits; the cast brings back a negative one.
            mark.stage = static_cast<int16_t>(stage);
            demo.stages.push_back(mark);
        } else if (tag == record_end) {
            DemoTrailer& end = demo.trailer;
            uint16_t stage = 0;
            uint8_t reason = 0;
            bool ok = in.varint(end.frames) && in.u16(stage);
            for (uint8_t& digit : end.play_clock) ok = ok && in.u8(digit);
            ok = ok && in.u8(reason) && in.u64(end.state_digest);
            if (!ok) {
                demo.problem = "cut " + where(demo, start);
                return demo;
            }
            // The end record must agree with the runs before it and be the last thing in the file:
            // runs of 120 and 30 frames need a count of 150 here.
            if (end.frames != demo.frames || reason > static_cast<uint8_t>(DemoEnd::failed) || !in.done()) {
                demo.problem = "damaged " + where(demo, start);
                return demo;
            }
            end.stage = static_cast<int16_t>(stage);
            end.end = static_cast<DemoEnd>(reason);
            demo.has_trailer = true;
        } else {
            demo.problem = "damaged " + where(demo, start);
            return demo;
        }
    }
    // Reached when the file stops cleanly between records; the runs and marks read so far stay in
    // the result.
    if (!demo.has_trailer) demo.problem = "cut " + where(demo, in.at()) + " (no end record)";
    return demo;
}

std::vector<uint8_t> encode_demo_header(const DemoHeader& header) {
    Bytes out;
    out.out.assign(std::begin(demo_magic), std::end(demo_magic));
    out.u16(demo_format_version);
    out.text(header.game_version);
    out.u8(header.seed_draws);
    out.u32(header.random_state);
    // The same limit of 70 that read_header enforces; settings beyond it are dropped.
    const size_t settings_size = std::min<size_t>(header.settings.size(), 70);
    out.u8(static_cast<uint8_t>(settings_size));
    out.out.insert(out.out.end(), header.settings.begin(), header.settings.begin() + static_cast<std::ptrdiff_t>(settings_size));
    out.u16(static_cast<uint16_t>(header.files.size()));
    for (const DemoFileDigest& file : header.files) {
        out.text(file.name);
        out.u64(file.digest);
    }
    // The digest is worked out before u64 appends it, so it covers only the bytes ahead of it.
    out.u64(fnv1a64(out.out.data(), out.out.size()));
    return out.out;
}

void DemoWriter::write(const std::vector<uint8_t>& bytes) {
    // After one failed write nothing more is written, so no later record can follow a gap.
    if (failed_) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
}

void DemoWriter::end_run() {
    // Zero frames means no run is pending, which lets callers end a run at any time.
    if (run_.frames == 0) return;
    Bytes out;
    out.u8(record_run);
    out.varint(run_.frames);
    out.u32(run_.word);
    write(out.out);
    run_.frames = 0;
}

void DemoWriter::frame(uint32_t word) {
    // For the words 5, 5, 5, 0 the fourth call writes a run of three frames of 5 and then starts a
    // new run with 0.
    if (run_.frames > 0 && (run_.word != word || run_.frames == UINT32_MAX)) end_run();
    run_.word = word;
    ++run_.frames;
    ++frames_;
}

void DemoWriter::stage_mark(int16_t stage) {
    // The pending run goes out first, so frames_ in the mark equals the sum of the runs ahead of
    // it in the file.
    end_run();
    Bytes out;
    out.u8(record_stage);
    out.u16(static_cast<uint16_t>(stage));
    out.varint(frames_);
    write(out.out);
    // Hands the records to the system at each stage, so a program that ends abruptly later does
    // not lose them with the stdio buffer.
    flush();
}

void DemoWriter::flush() {
    end_run();
    if (!failed_ && std::fflush(file_) != 0) failed_ = true;
}

void DemoWriter::finish(const DemoTrailer& trailer) {
    end_run();
    Bytes out;
    out.u8(record_end);
    // Writes the writer's own count, not trailer.frames, so it matches the sum of the runs that
    // parse_demo compares it with.
    out.varint(frames_);
    out.u16(static_cast<uint16_t>(trailer.stage));
    for (uint8_t digit : trailer.play_clock) out.u8(digit);
    out.u8(static_cast<uint8_t>(trailer.end));
    out.u64(trailer.state_digest);
    write(out.out);
    flush();
}
