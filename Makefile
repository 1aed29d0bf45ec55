# make run: build and start the program.  make test: build and run every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(WERROR),1)
CMAKE_FLAGS += -DOMBRELO_WERROR=ON
endif

.PHONY: all deps configure build run test bench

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
