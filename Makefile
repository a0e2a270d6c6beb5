# The two commands of the README. Both install what they need first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps build run test test-sanitize bench fuzz clean

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -G Ninja
	cmake --build $(BUILD) -j $(JOBS)

# Builds and runs the shell on its bundled configuration, with the demo site served
# on 127.0.0.1. Without a display it runs under Xvfb and saves a screenshot.
run: build
	scripts/run-demo $(BUILD)

test: build
	scripts/run-tests $(BUILD)

# Headless unit tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B $(BUILD)-asan -G Ninja -DSANITIZE=ON -DAPPSHELL_DESKTOP=OFF -DAPPSHELL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 ctest -L unit --output-on-failure -j $(JOBS)

# A fuzzing campaign (clang, libFuzzer, the sanitizers): FUZZ_SECONDS per target;
# what reaches new code is kept in tests/fuzz/corpus. FUZZ_TARGETS picks targets.
FUZZ_SECONDS ?= 60
fuzz:
	scripts/install-deps --fuzz
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -G Ninja -DSANITIZE=ON -DAPPSHELL_FUZZ=ON -DAPPSHELL_DESKTOP=OFF -DAPPSHELL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD)-fuzz -j $(JOBS)
	scripts/run-fuzz $(BUILD)-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The Google Benchmark rows, then appshell against a bare web view window under
# Xvfb (the figures of both and their ratios). CI does not run it.
bench: build
	scripts/run-bench $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz
