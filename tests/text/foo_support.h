// Helpers for the FOO tests: byte strings with NULs, a host that hears the speaker during each
// wait, and a fixture that puts the shared custom box style back.
#pragma once

#include "text_fixture.h"

#include "hosts/headless/headless.h"
#include "platform/host.h"
#include "text/foowin.h"
#include "text/vanilwin.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

template <size_t N>
std::string B(const char (&s)[N]) {
    return std::string(s, N - 1);   // keeps embedded NULs
}

inline void send(TerminalWindow& w, const std::string& bytes) {
    std::vector<unsigned char> v(bytes.begin(), bytes.end());
    w.DoPacket(static_cast<int>(v.size()), v.data());
}

// Each blocking wait, with the tone that sounds while it lasts.
class ToneHost : public dos::Host {
public:
    struct Wait {
        unsigned ms, hz;
        bool operator==(const Wait& o) const { return ms == o.ms && hz == o.hz; }
    };
    std::vector<Wait> waits;
    uint64_t now_ms() override { return t; }
    void wait_ms(unsigned ms) override {
        waits.push_back({ms, dos::speaker_hz()});
        t += ms;
    }
    void wait_key() override {}

private:
    uint64_t t = 0;
};

inline std::ostream& operator<<(std::ostream& o, const ToneHost::Wait& w) {
    return o << "{" << w.ms << " ms, " << w.hz << " Hz}";
}

class FooTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        dos::attach(&tones);
    }
    void TearDown() override {
        dos::headless::install();
        std::fill(border_tab[0], border_tab[0] + 6, 0x20);
        TextTest::TearDown();
    }
    ToneHost tones;
};
