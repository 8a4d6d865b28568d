#include "platform/synth/fluid_synth.h"

#include <fluidsynth.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The largest installed General MIDI set wins: FluidR3 when present, else
// what the system's default link points to, else the small TimGM6mb.
constexpr const char* soundfont_paths[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

// FluidSynth's default gain of 0.2 is far too quiet beside full-scale effects.
constexpr double synth_gain = 1.0;

// How long the audio thread waits for one render. A render of one buffer
// takes about a millisecond; one that takes longer than this is stuck (or the
// machine is), and the stream plays silence instead of waiting for it.
constexpr auto render_wait = std::chrono::milliseconds(250);

// FluidSynth runs on a thread of its own, so that whatever it does with a
// piece (its looping player can spin without end inside one render), the
// audio thread and the game never wait for it for long. Every change and
// every render is a job, done in order.
struct Job {
    enum Kind { play, stop, render, quit } kind;
    std::string piece;  // play: the file
    int frames = 0;     // render
};

struct SynthWorker {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;  // touched by the worker thread only

    std::mutex mutex;
    std::condition_variable job_added;
    std::condition_variable job_done;
    std::deque<Job> jobs;
    std::vector<float> rendered;
    uint64_t renders_asked = 0;
    uint64_t renders_done = 0;
    bool finished = false;
};

void release_player(SynthWorker& worker) {
    if (worker.player == nullptr) return;
    fluid_player_stop(worker.player);
    delete_fluid_player(worker.player);
    worker.player = nullptr;
    fluid_synth_all_sounds_off(worker.synth, -1);
}

void start_player(SynthWorker& worker, const std::string& piece) {
    release_player(worker);
    worker.player = new_fluid_player(worker.synth);
    if (worker.player == nullptr) return;
    fluid_player_add(worker.player, piece.c_str());
    fluid_player_set_loop(worker.player, -1);
    fluid_player_play(worker.player);
}

// Runs until the quit job. The worker's state is shared with the synthesizer
// object, so that a worker that never comes back can be left behind.
void work(std::shared_ptr<SynthWorker> shared) {
    SynthWorker& worker = *shared;
    std::vector<float> scratch;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(worker.mutex);
            worker.job_added.wait(lock, [&] { return !worker.jobs.empty(); });
            job = std::move(worker.jobs.front());
            worker.jobs.pop_front();
        }
        switch (job.kind) {
            case Job::play: start_player(worker, job.piece); break;
            case Job::stop: release_player(worker); break;
            case Job::render: {
                scratch.resize(static_cast<size_t>(job.frames) * 2);
                fluid_synth_write_float(worker.synth, job.frames, scratch.data(), 0, 2, scratch.data(), 1, 2);
                std::lock_guard lock(worker.mutex);
                worker.rendered.swap(scratch);
                ++worker.renders_done;
                worker.job_done.notify_all();
                break;
            }
            case Job::quit: {
                release_player(worker);
                delete_fluid_synth(worker.synth);
                delete_fluid_settings(worker.settings);
                std::lock_guard lock(worker.mutex);
                worker.finished = true;
                worker.job_done.notify_all();
                return;
            }
        }
    }
}

class FluidMusicSynth : public MusicSynth {
public:
    FluidMusicSynth(fluid_settings_t* settings, fluid_synth_t* synth) : worker_(std::make_shared<SynthWorker>()) {
        worker_->settings = settings;
        worker_->synth = synth;
        thread_ = std::thread(work, worker_);
    }
    ~FluidMusicSynth() override {
        bool stuck = false;
        {
            std::unique_lock lock(worker_->mutex);
            // A render that outlived its wait is still running: the worker may never come back.
            stuck = worker_->renders_done != worker_->renders_asked;
            add_job(Job{Job::quit, {}, 0});
            if (!stuck) stuck = !worker_->job_done.wait_for(lock, render_wait, [&] { return worker_->finished; });
        }
        // A stuck worker keeps FluidSynth's objects, which it may still be using.
        if (stuck) {
            thread_.detach();
        } else {
            thread_.join();
        }
    }
    FluidMusicSynth(const FluidMusicSynth&) = delete;
    FluidMusicSynth& operator=(const FluidMusicSynth&) = delete;

    bool load(const char* host_path) override {
        piece_.clear();
        if (!fluid_is_midifile(host_path)) return false;
        piece_ = host_path;
        return true;
    }

    void play_looping() override {
        std::lock_guard lock(worker_->mutex);
        if (piece_.empty()) {
            add_job(Job{Job::stop, {}, 0});
        } else {
            add_job(Job{Job::play, piece_, 0});
        }
    }

    void stop_and_unload() override {
        std::lock_guard lock(worker_->mutex);
        add_job(Job{Job::stop, {}, 0});
        piece_.clear();
    }

    void render(float* out, int frames) override {
        std::unique_lock lock(worker_->mutex);
        const bool idle = worker_->renders_done == worker_->renders_asked;
        if (idle) {
            add_job(Job{Job::render, {}, frames});
            const uint64_t asked = ++worker_->renders_asked;
            if (worker_->job_done.wait_for(lock, render_wait, [&] { return worker_->renders_done == asked; }) &&
                worker_->rendered.size() >= static_cast<size_t>(frames) * 2) {
                std::copy_n(worker_->rendered.begin(), static_cast<size_t>(frames) * 2, out);
                return;
            }
        }
        std::fill_n(out, static_cast<size_t>(frames) * 2, 0.0f);
    }

private:
    // Called with the worker's mutex held.
    void add_job(Job job) {
        worker_->jobs.push_back(std::move(job));
        worker_->job_added.notify_one();
    }

    std::shared_ptr<SynthWorker> worker_;
    std::thread thread_;
    std::string piece_;  // the loaded piece's file
};

// Loads the first soundfont that FluidSynth takes; otherwise says in one line
// that music is off and what was tried.
bool load_soundfont(fluid_synth_t* synth) {
    std::string tried;
    for (const char* path : soundfont_paths) {
        if (access(path, R_OK) != 0) {
            tried += std::string(tried.empty() ? "" : ", ") + path + " (missing)";
            continue;
        }
        if (fluid_synth_sfload(synth, path, 1) != FLUID_FAILED) return true;
        tried += std::string(tried.empty() ? "" : ", ") + path + " (FluidSynth cannot load it)";
    }
    std::fprintf(stderr, "wendrix2: music is off: no soundfont could be loaded; tried %s\n", tried.c_str());
    return false;
}

}  // namespace

std::unique_ptr<MusicSynth> make_fluid_synth(int rate) {
    // FluidSynth's own complaints would be many lines; the game says what matters in one.
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) fluid_set_log_function(level, nullptr, nullptr);

    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = nullptr;
    if (settings != nullptr) {
        fluid_settings_setnum(settings, "synth.sample-rate", rate);
        fluid_settings_setnum(settings, "synth.gain", synth_gain);
        synth = new_fluid_synth(settings);
    }
    if (synth == nullptr) {
        std::fprintf(stderr, "wendrix2: music is off: FluidSynth cannot be set up\n");
        if (settings != nullptr) delete_fluid_settings(settings);
        return nullptr;
    }
    if (!load_soundfont(synth)) {
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        return nullptr;
    }
    return std::make_unique<FluidMusicSynth>(settings, synth);
}
