// The instruction sets as cases of their own, each named by its set: a set this processor
// does not run is reported as skipped, by name, never as passed.
//
//   class LifePerSet : public IsaCase<LifeTest> {};
//   TEST_P(LifePerSet, KnownPatterns) { ... GetParam() ... }
//   INSTANTIATE_TEST_SUITE_P(Sets, LifePerSet, every_isa, isa_case_name);
#pragma once

#include "pixel/isa.h"

#include <gtest/gtest.h>

#include <string>

// Every set, the reference first; faster_isas leaves the reference out.
inline const auto every_isa = ::testing::Values(Isa::Reference, Isa::SSE2, Isa::AVX2, Isa::AVX512);
inline const auto faster_isas = ::testing::Values(Isa::SSE2, Isa::AVX2, Isa::AVX512);

inline std::string isa_case_name(const ::testing::TestParamInfo<Isa>& info) { return isa_name(info.param); }

// The words of a skipped set's case, which `make check` reads back.
inline std::string isa_not_run(Isa isa) { return std::string(isa_name(isa)) + ": not run by this processor"; }

template <class Fixture>
class IsaCase : public Fixture, public ::testing::WithParamInterface<Isa> {
protected:
    void SetUp() override {
        Fixture::SetUp();
        if (!isa_supported(this->GetParam())) GTEST_SKIP() << isa_not_run(this->GetParam());
    }
};
