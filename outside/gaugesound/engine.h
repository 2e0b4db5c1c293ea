// The sound library's engine: takes the gauges' calls and returns at once.
//
// In scripted runs (the platform's sound sink records) every play call is recorded through
// the platform, and a stop or terminate call is recorded when it ends a looping sound. When
// the sink plays, the calls are queued to a worker thread that opens the machine's audio on
// first use, loads each wave file once (relative to the simulator's working folder) and
// hands the voices to the mixer, which the audio device pulls from. Without audio, or for a
// file that cannot be read, the calls do nothing (one note on stderr).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "outside/gaugesound/mixer.h"

namespace gaugesound {

// The machine's audio output.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts the device pulling from the mixer; false (with the reason) when there is none.
    virtual bool open(Mixer& mixer, std::string& error) = 0;
    virtual void close() = 0;  // on the thread that opened it
    // Reads a wave file and converts it to the output format; null when it cannot.
    virtual std::shared_ptr<const Clip> load(const std::filesystem::path& file, std::string& error) = 0;
};

// The machine's audio output: SDL2 on Linux (sdl_output.cpp), the system's wave output on
// Windows (winmm_output.cpp).
std::unique_ptr<AudioOutput> machineOutput();
#ifndef _WIN32
std::unique_ptr<AudioOutput> sdlOutput();
#endif

class Engine {
public:
    using OutputFactory = std::function<std::unique_ptr<AudioOutput>()>;
    explicit Engine(OutputFactory makeOutput = machineOutput);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void play(Owner owner, const std::string& path, const std::string& name, std::int32_t mode);
    void stop(Owner owner, const std::string& name);
    void terminate();

    // Blocks until the worker has carried out every call made before (tests and shutdown).
    void drain();
    const Mixer& mixer() const { return mixer_; }

private:
    enum class Kind { Play, Stop, StopAll };
    struct Command {
        Kind kind;
        Owner owner;
        std::string path, name;
        bool loop;
    };
    struct RecordedLoop {
        Owner owner;
        std::string name, path;
    };

    void enqueue(Command c);
    void work();
    void carryOut(const Command& c);
    std::shared_ptr<const Clip> clipFor(const std::string& path);

    Mixer mixer_;
    OutputFactory makeOutput_;

    // Recording.
    std::mutex recordMutex_;
    std::vector<RecordedLoop> recordedLoops_;

    // The worker and its queue.
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<Command> queue_;
    std::uint64_t queued_ = 0, carried_ = 0;
    bool quit_ = false;
    std::thread worker_;

    // Worker-only state.
    std::unique_ptr<AudioOutput> output_;
    bool outputTried_ = false;
    std::map<std::string, std::shared_ptr<const Clip>> clips_;  // null: not readable
};

}  // namespace gaugesound
