# The two commands of the README. Both install what they need first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps build run test test-sanitize bench clean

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

bench: build
	$(BUILD)/bench/appshell_bench

clean:
	rm -rf $(BUILD) $(BUILD)-asan
