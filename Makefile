# The two commands: `make demo` and `make test`. Everything else is for developers.
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
BIN := build/bin

.PHONY: all build demo test test-unit test-asan test-install test-e2e fuzz-short bench deps deps-test \
        web serve test-web docs-shots clean

all: build

deps:
	@tools/deps.sh build

deps-test:
	@tools/deps.sh web

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

demo: build
	@cd $(BIN) && ./zavdemo

test: deps-test test-unit test-asan test-install test-e2e test-web fuzz-short
	@echo "make test: all passed"

test-unit: build
	@ctest --preset default -j $(JOBS)

test-asan:
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

test-install: build
	@tests/install/run.sh

test-e2e: build
	@tests/e2e/run_all.sh $(BIN)

fuzz-short:
	@tools/fuzz.sh 30

bench: build
	@cd $(BIN) && for b in ./*_bench; do echo "== $$b"; $$b || exit 1; done

# The demo in a web page (emscripten); `make serve` serves it on 127.0.0.1.
web: deps-test
	@tools/web/build.sh build-web

serve: web
	@tools/web/serve.sh build-web

# Runs in a real browser when emscripten and Chromium are there (exit 77: skipped).
test-web: build
	@ZAVREC=$(CURDIR)/$(BIN)/zavrec tests/web/run.sh tests/web/scenarios/demo.json; \
	  rc=$$?; [ $$rc -eq 0 ] || [ $$rc -eq 77 ] || exit $$rc

# The pictures in the README, made by the recorder.
docs-shots: build
	@cd $(BIN) && ./zavrec --key 60:? --png 40:$(CURDIR)/docs/demo.png --png 75:$(CURDIR)/docs/help.png \
	  --scale 2 --fps 20 >/dev/null
	@cd $(BIN) && ./zavrec --fps 20 --gif $(CURDIR)/docs/demo.gif --from 1 --to 60 >/dev/null
	@ls -l docs/demo.png docs/help.png docs/demo.gif

clean:
	rm -rf build build-asan build-fuzz build-web build-install
