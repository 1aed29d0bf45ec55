# SPDX-License-Identifier: GPL-3.0-or-later
# make run: build and start the program.  make test: build and run every test.
# make install [PREFIX=/usr/local] [DESTDIR=...]: install (install-strip: stripped).
# make package: the Debian package (check-package: and lintian on it).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(WERROR),1)
CMAKE_FLAGS += -DOMBRELO_WERROR=ON
endif

PREFIX ?= /usr/local

.PHONY: all deps configure build run test install install-strip package check-package bench test-sanitize fuzz windows test-windows web test-web bench-web

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/bin/ombrelo

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# DESTDIR, when given, is put before every installed path, as for packaging.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The same, with the executables stripped of their symbols (what an installed program wants).
install-strip: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# ombrelo_<version>_amd64.deb in the build folder, installing to /usr.
package: build
	@cmake --build $(BUILD) --target package
	@ls $(BUILD)/ombrelo_*.deb

# The package as a distribution would take it: lintian with no error and no warning.
check-package: package
	@lintian --info $(BUILD)/ombrelo_*.deb \
	  >$(BUILD)/lintian.log 2>&1; status=$$?; cat $(BUILD)/lintian.log; \
	  if [ $$status -ne 0 ] || grep -qE '^[EW]: ' $(BUILD)/lintian.log; then echo "lintian: errors or warnings"; exit 1; fi

# Benchmarks: ratios against the straightforward way, written to build/bench-ratios.json.
bench: configure
	@cmake --build $(BUILD) -j$(JOBS) --target ombrelo_bench ombrelo-batch
	$(BUILD)/bin/ombrelo_bench --ratios-json=$(BUILD)/bench-ratios.json
	bench/memory $(BUILD)

# The whole test suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZE_BUILD ?= build-sanitize
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DOMBRELO_SANITIZE=ON -DOMBRELO_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j$(JOBS)

# libFuzzer targets, each for FUZZ_SECONDS (clang).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DOMBRELO_FUZZ=ON -DOMBRELO_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzz_targets
	fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The Windows programs, cross-built with mingw against Qt and libjpeg-turbo built once into
# ~/.cache/ombrelo: build-windows/ombrelo-<version>-windows-x64.zip and the installer beside it.
windows:
	@scripts/install-deps windows
	@JOBS=$(JOBS) scripts/windows/build package

# The Windows build's test suites, run under wine.
test-windows:
	@scripts/install-deps windows
	@JOBS=$(JOBS) scripts/windows/build test

# The page in the browser: the engine built by emscripten with the page around it, in build-web/
# (static files: serve the folder, e.g. python3 -m http.server -d build-web).
WEB_BUILD ?= build-web
web: build
	@scripts/install-deps web
	@JOBS=$(JOBS) OMBRELO_BUILD=$(BUILD) scripts/web/build $(WEB_BUILD)

# The web module under node against the native batch command's bytes, then the page in a real
# browser (Debian's chromium through playwright-core), each with node's own test runner.
test-web: web
	@cd tests/web && npm ci --no-audit --no-fund --silent
	OMBRELO_BUILD=$(BUILD) OMBRELO_WEB=$(WEB_BUILD) node --test tests/web/

# The web module's speed against the native batch command's, and the page's first preview of a
# million holes in headless chromium: build-web/bench.json.
bench-web: web
	@cd tests/web && npm ci --no-audit --no-fund --silent
	OMBRELO_BUILD=$(BUILD) OMBRELO_WEB=$(WEB_BUILD) node bench/web/bench.mjs
