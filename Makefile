# Thin wrappers over CMake and CTest. Every target installs what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
DEMO ?= $(BUILD)/demo

.PHONY: all deps configure build run test bench fuzz clean clean-nogui

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-demo "$(BUILD)" "$(DEMO)"

# The second half builds the core, `orvalis` and the core tests without Qt Widgets (ORV_GUI=OFF)
# and runs those tests (the long fuzz and kill runs only once, above).
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@cmake -S . -B $(BUILD)-nogui -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_GUI=OFF -DORV_BENCH=OFF >/dev/null
	@cmake --build $(BUILD)-nogui -j $(JOBS)
	@cd $(BUILD)-nogui && ctest --output-on-failure -j $(JOBS) -E 'script_(fuzz|import_kill)'

clean-nogui:
	rm -rf $(BUILD)-nogui

bench: build
	@scripts/run-bench "$(BUILD)"

fuzz: deps
	@scripts/run-fuzz

clean:
	rm -rf $(BUILD)
