/// \file
/// The instruction sets the pixel windows' passes are built for. Every model and Life window
/// starts with the default (the widest the processor has, unless a program chose another)
/// and a window's set_isa changes its own; each set draws exactly what the reference passes
/// draw.
#pragma once

/// An instruction set of the pixel windows' passes.
enum class Isa : unsigned char {
    Reference,   ///< the passes as the behaviour is written, in plain C++
    SSE2,        ///< every x86-64 processor
    AVX2,        ///< AVX2
    AVX512,      ///< AVX-512 F, BW, VL, DQ and VBMI
};

/// The number of instruction sets, Reference to AVX512.
constexpr int ISA_COUNT = 4;

/// Whether the set is built into this library and this processor runs it (Reference always).
bool isa_supported(Isa isa);
/// The widest supported set.
Isa best_isa();
/// The set's name: "reference", "sse2", "avx2" or "avx512" ("unknown" for no set).
const char* isa_name(Isa isa);
/// The set of that name into *isa; false (and *isa unchanged) for an unknown name.
bool isa_from_name(const char* name, Isa* isa);

/// The set new windows start with: best_isa() unless set_default_isa() chose another.
Isa default_isa();
/// Make isa the set of windows made from now on; false (and no change) when it is not
/// supported.
bool set_default_isa(Isa isa);
