// A Life generation 64 cells at a time, for processors with AVX-512.
#include "pixel/life_passes.h"

#if defined(__x86_64__)

namespace zav_life {

typedef uint8_t v64 __attribute__((vector_size(64)));

__attribute__((target("avx512f,avx512bw"))) void generation_avx512(unsigned char* store, unsigned xpixels, unsigned ypixels, LifeRows& rows) {
    generation<v64>(store, xpixels, ypixels, rows);
}

}  // namespace zav_life

#endif
