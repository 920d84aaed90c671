// Run-time options of the sanitizer builds, linked into every executable of such a build. The
// suppressions name only code outside this project; each says why it is there.

// gcc names the sanitizer in a macro, clang answers __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define WITH_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__)
#define WITH_TSAN 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WITH_ASAN 1
#endif
#if __has_feature(thread_sanitizer)
#define WITH_TSAN 1
#endif
#endif

extern "C" {

#if defined(WITH_ASAN)
const char* __asan_default_options() {
    return "detect_leaks=1:check_initialization_order=1";
}

const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

const char* __lsan_default_suppressions() {
    // fontconfig keeps a few blocks of its configuration for the life of the process and frees
    // them only in FcFini, which a library cannot call safely while others may use fontconfig.
    return "leak:libfontconfig.so\n";
}
#endif

#if defined(WITH_TSAN)
const char* __tsan_default_options() {
    return "halt_on_error=1:second_deadlock_stack=1";
}

const char* __tsan_default_suppressions() {
    // FFmpeg's decoder threads hand frames and buffers to each other under reference counts and
    // flags kept with C11 atomics; in libraries built without ThreadSanitizer those are plain
    // memory accesses to it, so every hand-over looks like a race inside FFmpeg.
    return "race:libavutil.so\n"
           "race:libavcodec.so\n";
}
#endif
}
