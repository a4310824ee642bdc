# The two ways in: `make run` starts the program, `make test` builds and runs every test.
PRESET ?= dev
JOBS ?= $(shell nproc)

.PHONY: setup configure build run install-run test bench asan-test clean

setup:
	@scripts/setup

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	@build/$(PRESET)/app/carrowen $(ARGS)

# The local install with its demo company, on 127.0.0.1 (INSTALL_PORT, default 5180), its store and
# token key in INSTALL_DATA (default ~/.carrowen-install).
INSTALL_PORT ?= 5180
INSTALL_DATA ?= $(HOME)/.carrowen-install
install-run: build
	@build/$(PRESET)/install/carrowen-install --data "$(INSTALL_DATA)" --port $(INSTALL_PORT) $(ARGS)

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
