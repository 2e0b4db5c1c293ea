/*
 * Turns sound calls into either records kept through the platform or commands for one worker
 * thread; play, stop and terminate look up the sink on each call. The queue, its counters and
 * quit_ are shared under mutex_, while recordedLoops_ has a lock of its own. The output and the
 * clip cache belong to the worker and so need no lock. The worker starts with the first queued
 * command and ends in the destructor, once the queue is empty.
 */
#include "outside/gaugesound/engine.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/files.h"
#include "platform/sound.h"

namespace gaugesound {

Engine::Engine(OutputFactory makeOutput) : makeOutput_(std::move(makeOutput)) {}

Engine::~Engine() {
    {
        // Set under the lock, so the worker cannot find quit_ false and then miss the wake-up.
        // Commands still queued are carried out before the join returns.
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void Engine::play(Owner owner, const std::string& path, const std::string& name, std::int32_t mode) {
    const bool loop = (mode & LoopMode) != 0;
    if (plat::soundSink() == plat::SoundSink::Record) {
        plat::playSound(path);
        if (loop) {
            std::lock_guard lock(recordMutex_);
            // One entry per owner, name and path, however often a gauge repeats the call, so a
            // later stop can tell whether it ends anything.
            const bool known = std::any_of(recordedLoops_.begin(), recordedLoops_.end(), [&](const RecordedLoop& r) {
                return r.owner == owner && r.name == name && r.path == path;
            });
            if (!known) recordedLoops_.push_back({owner, name, path});
        }
        return;
    }
    enqueue({Kind::Play, owner, path, name, loop});
}

void Engine::stop(Owner owner, const std::string& name) {
    if (plat::soundSink() == plat::SoundSink::Record) {
        bool ended = false;
        {
            std::lock_guard lock(recordMutex_);
            ended = std::erase_if(recordedLoops_, [&](const RecordedLoop& r) {
                return r.owner == owner && (name.empty() || r.name == name);
            }) > 0;
        }
        // A stop repeated on the next frame finds no matching entry left and so records nothing.
        if (ended) plat::stopSounds();
        return;
    }
    // Gauges stop every frame; with nothing of theirs looping and nothing queued, there is
    // nothing to do.
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty() && !mixer_.hasLoops(owner)) return;
    }
    enqueue({Kind::Stop, owner, {}, name, false});
}

void Engine::terminate() {
    if (plat::soundSink() == plat::SoundSink::Record) {
        bool ended = false;
        {
            std::lock_guard lock(recordMutex_);
            ended = !recordedLoops_.empty();
            recordedLoops_.clear();
        }
        if (ended) plat::stopSounds();
    }
    // Voices still sounding from a playing run (the sink may have changed since) end too.
    if (mixer_.voiceCount() == 0) {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return;
    }
    enqueue({Kind::StopAll, nullptr, {}, {}, false});
}

void Engine::enqueue(Command c) {
    {
        std::lock_guard lock(mutex_);
        if (quit_) return;
        // Started under the lock that also guards the push, so two first callers cannot both
        // create the thread.
        if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
        queue_.push_back(std::move(c));
        ++queued_;
    }
    wake_.notify_one();
}

void Engine::drain() {
    std::unique_lock lock(mutex_);
    // Waits for the count as it stood on entry: with queued_ at 3, a fourth command arriving
    // meanwhile does not prolong the wait.
    const std::uint64_t target = queued_;
    done_.wait(lock, [&] { return carried_ >= target || !worker_.joinable(); });
}

void Engine::work() {
    std::vector<Command> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return quit_ || !queue_.empty(); });
            if (queue_.empty() && quit_) break;
            batch.swap(queue_);
        }
        // Runs without mutex_, so opening the device or loading a file does not hold up the
        // callers.
        for (const Command& c : batch) carryOut(c);
        {
            std::lock_guard lock(mutex_);
            carried_ += batch.size();
        }
        // Must be empty before the next swap, or commands already carried out would go back into
        // the queue.
        batch.clear();
        done_.notify_all();
    }
    // The output is closed on the thread that opened it, and before mixer_, which the device pulls
    // from, can be destroyed.
    if (output_) output_->close();
    output_.reset();
    mixer_.stopAll();
}

void Engine::carryOut(const Command& c) {
    switch (c.kind) {
    case Kind::Play:
        if (auto clip = clipFor(c.path)) mixer_.play(c.owner, c.name, c.path, std::move(clip), c.loop);
        break;
    case Kind::Stop:
        mixer_.stop(c.owner, c.name);
        break;
    case Kind::StopAll:
        mixer_.stopAll();
        break;
    }
}

std::shared_ptr<const Clip> Engine::clipFor(const std::string& path) {
    if (!outputTried_) {
        // Set before the attempt: a failed output is not tried again, and later plays get null.
        outputTried_ = true;
        std::string error;
        output_ = makeOutput_ ? makeOutput_() : nullptr;
        if (output_ && !output_->open(mixer_, error)) {
            std::fprintf(stderr, "GaugeSound: no audio output (%s); the gauges run without sound\n", error.c_str());
            output_.reset();
        }
    }
    if (!output_) return nullptr;
    auto known = clips_.find(path);
    if (known != clips_.end()) return known->second;
    std::shared_ptr<const Clip> clip;
    std::string error;
    if (auto file = plat::resolvePath(path)) {
        clip = output_->load(*file, error);
    } else {
        error = "the path leaves the working folder";
    }
    if (!clip) std::fprintf(stderr, "GaugeSound: cannot play \"%s\": %s\n", path.c_str(), error.c_str());
    // A failed load is stored as null too, so each path is tried, and its failure noted, once.
    clips_.emplace(path, clip);
    return clip;
}

}  // namespace gaugesound
