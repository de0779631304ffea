// Which instruction sets the processor has, asked once.
#include "pixel/isa.h"

#include <cstring>

namespace {

// Tells which Isa values can run here and holds the one new windows start with. isa_supported
// keeps processor_has's answers in a table, and both best_isa and set_default_isa decide through
// it. default_isa falls back to best_isa while chosen_default is negative.
bool processor_has(Isa isa) {
#if defined(__x86_64__)
    switch (isa) {
    case Isa::Reference:
    case Isa::SSE2:
        return true;
    case Isa::AVX2:
        return __builtin_cpu_supports("avx2");
    case Isa::AVX512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
               __builtin_cpu_supports("avx512vbmi");
    }
    return false;
#else
    return isa == Isa::Reference;
#endif
}

// Indexed by the numeric value of Isa, so the order must follow the enum.
const char* const names[ISA_COUNT] = {"reference", "sse2", "avx2", "avx512"};

// Constant-initialised, so windows built before main() see it: -1 is the best.
int chosen_default = -1;

}  // namespace

bool isa_supported(Isa isa) {
    // Filled on the first call, so it also works for callers that run before main().
    static const bool has[ISA_COUNT] = {processor_has(Isa::Reference), processor_has(Isa::SSE2),
                                        processor_has(Isa::AVX2), processor_has(Isa::AVX512)};
    const int i = static_cast<int>(isa);
    return i >= 0 && i < ISA_COUNT && has[i];
}

Isa best_isa() {
    // Goes from widest to narrowest and stops above 0, because Reference needs no test.
    for (int i = ISA_COUNT - 1; i > 0; i--)
        if (isa_supported(static_cast<Isa>(i))) return static_cast<Isa>(i);
    return Isa::Reference;
}

const char* isa_name(Isa isa) {
    const int i = static_cast<int>(isa);
    return i >= 0 && i < ISA_COUNT ? names[i] : "unknown";
}

bool isa_from_name(const char* name, Isa* isa) {
    for (int i = 0; i < ISA_COUNT; i++)
        if (name && std::strcmp(name, names[i]) == 0) {
            *isa = static_cast<Isa>(i);
            return true;
        }
    return false;
}

Isa default_isa() { return chosen_default < 0 ? best_isa() : static_cast<Isa>(chosen_default); }

bool set_default_isa(Isa isa) {
    if (!isa_supported(isa)) return false;
    chosen_default = static_cast<int>(isa);
    return true;
}
