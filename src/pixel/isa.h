// The instruction sets the pixel windows' passes are built for. Every window starts with the
// default (the widest the processor has, unless a program chose another) and a window's
// set_isa changes its own; each set draws exactly what the reference passes draw.
#pragma once

enum class Isa : unsigned char {
    Reference,   // the passes as the behaviour is written, in plain C++
    SSE2,        // every x86-64 processor
    AVX2,
    AVX512,      // F, BW, VL, DQ and VBMI
};

constexpr int ISA_COUNT = 4;

// Built into this library and run by this processor (Reference always is).
bool isa_supported(Isa isa);
// The widest supported.
Isa best_isa();
// "reference", "sse2", "avx2", "avx512".
const char* isa_name(Isa isa);
// The set of that name; false (and *isa unchanged) for an unknown name.
bool isa_from_name(const char* name, Isa* isa);

// What new windows start with; set_default_isa refuses (false) a set that is not supported.
Isa default_isa();
bool set_default_isa(Isa isa);
