# The two commands of the README, and a few more. Each installs what is missing first.
# The Makefile may be run from anywhere (make -C <clone> or make -f <clone>/Makefile): the
# repository is found from the Makefile's own place, and the folders and files named by BUILD,
# RUN_DIR, PREFIX and SCREENSHOT, when relative, are taken from the folder make runs in.
ROOT := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
RUN_DIR ?= $(ROOT)/run

.PHONY: all deps configure build run test test-sanitize bench screenshot screenshot-audience install package test-package fuzz clean

all: build

deps:
	@"$(ROOT)"/scripts/install-deps.sh

configure: deps
	@cmake -S "$(ROOT)" -B "$(BUILD)" -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build "$(BUILD)" -j$(JOBS)

# Starts the program on a fresh copy of the demo drive, so a run never changes the repository.
# It opens a window: on a machine without a screen, run it under a virtual one (xvfb-run make run).
run: build
	@"$(ROOT)"/scripts/run-demo.sh "$(BUILD)"/app/karvel "$(RUN_DIR)"

# The suite on a private PulseAudio server, then the tests that reach the sound server once more on
# a private PipeWire server (pipewire-pulse, with ALSA's pulse plugin in front of it).
test: build
	@"$(ROOT)"/scripts/with-pulse.sh "$(ROOT)"/scripts/run-tests.sh "$(BUILD)"
	@"$(ROOT)"/scripts/with-pipewire.sh "$(ROOT)"/scripts/run-tests.sh "$(BUILD)" -L sound-server

# The whole suite again, built with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer:
# a leak fails the test it shows in. The libraries' own leaks are listed in tests/lsan.supp, which
# the tests and the program they run read through LSAN_OPTIONS (tests/CMakeLists.txt).
SANITIZE_BUILD ?= build-sanitize
test-sanitize: deps
	@cmake -S "$(ROOT)" -B "$(SANITIZE_BUILD)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVEL_SANITIZE=ON -DKARVEL_BUILD_BENCH=OFF >/dev/null
	@cmake --build "$(SANITIZE_BUILD)" -j$(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  "$(ROOT)"/scripts/with-pulse.sh "$(ROOT)"/scripts/run-tests.sh "$(SANITIZE_BUILD)"
	@ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  "$(ROOT)"/scripts/with-pipewire.sh "$(ROOT)"/scripts/run-tests.sh "$(SANITIZE_BUILD)" -L sound-server

# BENCH_QUICK=1 runs each benchmark once, for a smoke run; the figures then mean little.
BENCH_QUICK ?=
bench: build
	@BENCH_QUICK=$(BENCH_QUICK) "$(ROOT)"/scripts/with-pulse.sh "$(ROOT)"/scripts/run-bench.sh "$(BUILD)"

# Every fuzz target in turn, FUZZ_SECONDS each, built with clang, ASan and UBSan.
FUZZ_SECONDS ?= 600
FUZZ_BUILD ?= build-fuzz
fuzz: deps
	@CXX=clang++-14 cmake -S "$(ROOT)" -B "$(FUZZ_BUILD)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVEL_FUZZ=ON \
	  -DKARVEL_BUILD_TESTS=OFF -DKARVEL_BUILD_BENCH=OFF >/dev/null
	@cmake --build "$(FUZZ_BUILD)" -j$(JOBS) --target fuzz_rtf fuzz_metafile fuzz_inifile fuzz_midifile fuzz_picture
	@for target in rtf metafile inifile midifile picture; do \
	  corpus=$$(mktemp -d); cp "$(ROOT)"/fuzz/corpus/$$target/* $$corpus/; \
	  echo "== fuzz_$$target for $(FUZZ_SECONDS) s"; \
	  if ! LSAN_OPTIONS=suppressions="$(ROOT)"/fuzz/lsan.supp "$(FUZZ_BUILD)"/fuzz/fuzz_$$target $$corpus \
	    -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -timeout=10 -rss_limit_mb=2048 >$$corpus.log 2>&1; then \
	    tail -n 40 $$corpus.log; exit 1; fi; \
	  tail -n 2 $$corpus.log; rm -rf $$corpus $$corpus.log; \
	done

PREFIX ?= /usr/local
# Installs the program, its desktop entry and icon, and the demo drive a first start copies.
install: build
	@cmake --install "$(BUILD)" --prefix "$(PREFIX)"

# The Debian package karvel_<version>_amd64.deb in the build folder, made by CPack from the install
# rules (packaging/); only the program and the files made for installing are built for it.
package: configure
	@cmake --build "$(BUILD)" -j$(JOBS) --target karvel karvel_installed_files
	@# The demo drive has a Cyrillic file name, which CPack's archiver takes only in a UTF-8 locale.
	@cd "$(BUILD)" && LC_ALL=C.UTF-8 cpack -G DEB
	@ls "$(BUILD)"/karvel_*.deb

# The package checked (desktop-file-validate, appstreamcli, lintian), installed with apt, its program
# started as a fresh user on a private sound server, and purged again (tests/package/). `make test`
# runs it too: it changes the machine's packages while it runs and needs root or sudo.
test-package: build
	@"$(ROOT)"/scripts/with-pulse.sh "$(ROOT)"/scripts/run-tests.sh "$(BUILD)" -L package

# Takes the picture under a virtual screen (Xvfb), so it needs no screen of its own.
SCREENSHOT ?= $(ROOT)/docs/screenshot.png
screenshot: build
	@"$(ROOT)"/scripts/screenshot.sh "$(BUILD)"/app/karvel "$(SCREENSHOT)"

# The audience screen beside the main window, on a virtual screen split in two monitors.
AUDIENCE_SCREENSHOT ?= $(ROOT)/docs/audience.png
screenshot-audience: build
	@"$(ROOT)"/scripts/with-pulse.sh "$(ROOT)"/tests/e2e/run-audience.sh "$(BUILD)"/app/karvel \
	  "$(BUILD)"/tests/e2e/e2e_closewindow "$(AUDIENCE_SCREENSHOT)"

clean:
	rm -rf "$(BUILD)" "$(RUN_DIR)/drive_c"
