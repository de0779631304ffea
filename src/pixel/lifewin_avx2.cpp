// A Life generation 32 cells at a time, for processors with AVX2.
#include "pixel/life_passes.h"

#if defined(__x86_64__)

namespace zav_life {

typedef uint8_t v32 __attribute__((vector_size(32)));

__attribute__((target("avx2"))) void generation_avx2(unsigned char* store, unsigned xpixels, unsigned ypixels, LifeRows& rows) {
    generation<v32>(store, xpixels, ypixels, rows);
}

}  // namespace zav_life

#endif
