#pragma once

// Hot loops get a second build for AVX2, chosen when the program loads; both builds compute the
// same integers. Other processors (arm64) have only the plain build.
#if defined(__x86_64__)
#define LUMAFLIP_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define LUMAFLIP_VECTOR_CLONES
#endif
