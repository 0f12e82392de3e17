# Thin wrappers over CMake and CTest. Every target installs what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
DEMO ?= $(BUILD)/demo

.PHONY: all deps configure build run test bench fuzz clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-demo "$(BUILD)" "$(DEMO)"

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@scripts/run-bench "$(BUILD)"

fuzz: deps
	@scripts/run-fuzz

clean:
	rm -rf $(BUILD)
