// A Life generation 16 cells at a time, for every x86-64 processor.
#include "pixel/life_passes.h"

#if defined(__x86_64__)

namespace zav_life {

typedef uint8_t v16 __attribute__((vector_size(16)));

void generation_sse2(unsigned char* store, unsigned xpixels, unsigned ypixels, LifeRows& rows) {
    generation<v16>(store, xpixels, ypixels, rows);
}

}  // namespace zav_life

#endif
