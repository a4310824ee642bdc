# The two ways in: `make run` starts the program, `make test` builds and runs every test.
PRESET ?= dev
# As many compilers as the available memory holds (scripts/build-jobs): the largest test units take
# more than a GiB each, and one compiler per core ran a 32-core, 24 GiB machine out of memory.
JOBS ?= $(shell scripts/build-jobs)

# build-% is a pattern rule, so its goals (build-run, ...) stay out of .PHONY: make would skip
# pattern rules for phony targets.
.PHONY: setup configure build run run-admin run-connect install-run test bench asan-test clean

setup:
	@scripts/setup

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

# What each way of running the program builds: only the programs it starts, so that a first `make run`
# opens the window once those are linked instead of after every test program (`make test` builds all).
# The install's program target is carrowen_install_program (its file is carrowen-install).
DESKTOP_TARGETS := carrowen carrowen_install_program
ADMIN_TARGETS := carrowen-admin carrowen_install_program
# build-<goal> builds the targets named in TARGETS, saying first what it builds; the build then shows
# its step and how far it is (on a terminal, one line that it rewrites).
build-%: configure
	@echo "build: $(TARGETS) ($(PRESET) preset, $(JOBS) jobs; a first build compiles for several minutes, later ones only what changed)"
	@cmake --build --preset $(PRESET) -j $(JOBS) --target $(TARGETS)

# The local install with its demo company, on 127.0.0.1 (INSTALL_PORT, default 5180), its store and
# token key in INSTALL_DATA (default ~/.carrowen-install); the demo profile that names it as the
# program's local data API in DEMO_PROFILE (default $(INSTALL_DATA)/profile).
INSTALL_PORT ?= 5180
INSTALL_DATA ?= $(HOME)/.carrowen-install
DEMO_PROFILE ?= $(INSTALL_DATA)/profile

# The program against the local install: starts it when none answers on INSTALL_PORT (and stops it
# again when the program exits), then opens the program with the demo profile (scripts/run-local).
run: TARGETS = $(DESKTOP_TARGETS)
run: build-run
	@PRESET=$(PRESET) INSTALL_PORT=$(INSTALL_PORT) INSTALL_DATA="$(INSTALL_DATA)" DEMO_PROFILE="$(DEMO_PROFILE)" \
		scripts/run-local $(ARGS)

# The administration app (carrowen-admin) against the local install, as `make run` opens the desktop:
# the install started when none answers, its own demo profile (ADMIN_PROFILE, default
# $(INSTALL_DATA)/admin-profile), and the sign-in through the install's page, as its administrator.
ADMIN_PROFILE ?= $(INSTALL_DATA)/admin-profile
run-admin: TARGETS = $(ADMIN_TARGETS)
run-admin: build-run-admin
	@PRESET=$(PRESET) INSTALL_PORT=$(INSTALL_PORT) INSTALL_DATA="$(INSTALL_DATA)" DEMO_PROFILE="$(ADMIN_PROFILE)" \
		CARROWEN_APP=admin scripts/run-local $(ARGS)

# The program with its own profile, at the start screen where a real install is chosen.
run-connect: TARGETS = carrowen
run-connect: build-run-connect
	@build/$(PRESET)/app/carrowen --connect $(ARGS)

# The local install alone, in the foreground.
install-run: TARGETS = carrowen_install_program
install-run: build-install-run
	@build/$(PRESET)/install/carrowen-install --data "$(INSTALL_DATA)" --port $(INSTALL_PORT) $(ARGS)

test: build
	@scripts/run-tests $(PRESET)

# The sanitizer build, with as many compilers as memory holds like every build.
asan-test:
	@$(MAKE) --no-print-directory test PRESET=asan

bench: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@scripts/run-bench

clean:
	rm -rf build
