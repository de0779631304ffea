# ZAV's two commands are `make demo` and `make test`; `make help` lists every target.
#
# The build is CMake's (CMakePresets.json: default, asan, tsan, fuzz, web) and the tests are CTest's,
# labelled unit, hosts, e2e, install, web and fuzz. This file only names the usual runs of them. A
# test whose tools are missing (a display server, tmux, a browser, emscripten, clang) says
# so and is counted as skipped, never as passed.
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
BIN := build/bin
# cmake --build runs make again; keep its directory lines out of what the user reads.
BUILD := MAKEFLAGS=--no-print-directory cmake --build
CONFIGURE = cmake --preset $(1) >/dev/null

.PHONY: all help build demo check test asan tsan web serve bench bench-hosts docs docs-shots deps clean mutate

all: build

help:
	@echo "make            build everything in build/ (optimised, with debug info)"
	@echo "make demo       build only the demo and run it (a window, else the terminal)"
	@echo "make check      quick tests: the plain build's (not the fuzz runs) and the sanitizer build's unit tests"
	@echo "make test       every test: unit, hosts, e2e, install, docs, web and fuzz, and the sanitizer builds'"
	@echo "make test-L     the plain build's tests of label L (unit, hosts, e2e, install, docs, web, fuzz)"
	@echo "make asan       the sanitizer build (build-asan/): its unit tests and the hosts' ways out"
	@echo "make tsan       the ThreadSanitizer build (build-tsan/): the hosts' tests"
	@echo "make web        the demo as a web page in build-web/ (emscripten)"
	@echo "make serve      make web, then serve it on 127.0.0.1"
	@echo "make bench      the benchmarks"
	@echo "make bench-hosts what the paced demo costs on each host that starts here (bench/host_cost.sh)"
	@echo "make mutate     plant faults in the library files changed against main, list what no test catches"
	@echo "make docs       the library reference (Doxygen) in build/docs/html/"
	@echo "make docs-shots the README's pictures (the recorder) and the guide's (its examples)"
	@echo "make deps       install the build's Debian packages (as root), or print how"
	@echo "make clean      remove the build folders"

deps:
	@tools/deps.sh build

build: deps
	@$(call CONFIGURE,default)
	@$(BUILD) --preset default -j $(JOBS)

# Only the demo and what it links; the build's own lines go, its warnings and errors stay.
demo: deps
	@$(call CONFIGURE,default)
	@$(BUILD) --preset default --target zavdemo -j $(JOBS) >/dev/null
	@cd $(BIN) && ./zavdemo

# Ends by naming the instruction sets whose cases ran here and those skipped for want of them.
check: build asan
	@{ ctest --preset check -j $(JOBS); echo $$? >build/check.status; } | tee build/check.log
	@echo "make check: $$(sh tests/support/tiers_run.sh build/check.log)"
	@exit $$(cat build/check.status)
	@echo "make check: passed"

# As root, installs what every test needs first (tools/deps.sh web); otherwise tests whose
# tools are missing are skipped.
test:
	@tools/deps.sh web
	@$(MAKE) --no-print-directory build asan tsan
	@ctest --preset default -j $(JOBS)
	@echo "make test: passed"

test-%: build
	@ctest --preset default -j $(JOBS) -L '^$*$$' --no-tests=error

asan: deps
	@$(call CONFIGURE,asan)
	@$(BUILD) --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# The hosts' threads under ThreadSanitizer: the demo and the host tests, in build-tsan/.
tsan: deps
	@$(call CONFIGURE,tsan)
	@$(BUILD) --preset tsan -j $(JOBS)
	@ctest --preset tsan -j $(JOBS)

# The reference from the installed headers; a warning (an undocumented name) fails it.
docs:
	@tools/deps.sh docs
	@$(call CONFIGURE,default)
	@$(BUILD) --preset default --target docs
	@echo "make docs: build/docs/html/index.html"

# Plants faults one at a time in the library files changed against main, runs the unit tests
# and lists the faults no test catches (tools/mutate.py). MUTATE='--all -n 20' samples the
# whole library, MUTATE='src/pixel' takes a folder, MUTATE='--asan' tries the survivors again
# with the sanitizers.
mutate: deps
	@tools/mutate.py $(MUTATE)

web:
	@tools/deps.sh web
	@tools/web/build.sh build-web

serve: web
	@tools/web/serve.sh build-web

bench: build
	@cd $(BIN) && for b in ./*_bench; do echo "== $$b"; $$b || exit 1; done

# Each host's share of a processor, paced: a window on Xvfb, the terminal, the page.
bench-hosts: build
	@bench/host_cost.sh $(BIN)

docs-shots: build
	@cd $(BIN) && ./zavrec --key 60:? --png 40:$(CURDIR)/docs/demo.png --png 75:$(CURDIR)/docs/help.png \
	  --scale 2 --fps 20 >/dev/null
	@cd $(BIN) && ./zavrec --fps 20 --gif $(CURDIR)/docs/demo.gif --from 1 --to 60 >/dev/null
	@ls -l docs/demo.png docs/help.png docs/demo.gif
	@rm -rf build/guide-shots && cmake --install build --prefix build/guide-shots/prefix >/dev/null
	@sh examples/shots.sh build/guide-shots/prefix build/guide-shots docs/guide >/dev/null
	@ls docs/guide

clean:
	rm -rf build build-asan build-tsan build-fuzz build-web build-mutate
