# The two ways in: `make run` starts the program, `make test` builds and runs every test.
PRESET ?= dev
JOBS ?= $(shell nproc)

.PHONY: setup configure build run test bench asan-test clean

setup:
	@scripts/setup

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	@build/$(PRESET)/app/carrowen $(ARGS)

test: build
	@scripts/run-tests $(PRESET)

asan-test:
	@$(MAKE) --no-print-directory test PRESET=asan

bench: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@scripts/run-bench

clean:
	rm -rf build
