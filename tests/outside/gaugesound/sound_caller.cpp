// A stand-in for a gauge module calling the sound library: built twice (two modules), so a
// test can check that the library tells its callers apart.
extern "C" {

using PlayEntry = int (*)(const char*, const char*, int);
using StopEntry = int (*)(const char*);

// The barrier keeps each call a real call from this module rather than a jump.
__attribute__((visibility("default"))) int callPlay(PlayEntry play, const char* path, const char* name, int mode) {
    const int result = play(path, name, mode);
    __asm__ __volatile__("" ::: "memory");
    return result;
}

__attribute__((visibility("default"))) int callStop(StopEntry stop, const char* name) {
    const int result = stop(name);
    __asm__ __volatile__("" ::: "memory");
    return result;
}

}  // extern "C"
