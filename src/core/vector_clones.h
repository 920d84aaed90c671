#pragma once

// Hot loops get a second build for AVX2, chosen when the program loads; both builds compute the
// same integers. Other processors (arm64) have only the plain build, and so do the thread and
// fuzz builds (LUMAFLIP_NO_VECTOR_CLONES): the chooser runs while the program is still being
// loaded, before those runtimes can handle the code they add to it.
#if defined(__x86_64__) && !defined(LUMAFLIP_NO_VECTOR_CLONES)
#define LUMAFLIP_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define LUMAFLIP_VECTOR_CLONES
#endif
