# The user commands. Each one installs what it needs first.
BUILD       ?= build
RELEASE     ?= build-release
BENCHBUILD  ?= build-bench
FUZZBUILD   ?= build-fuzz
JOBS        ?= $(shell nproc)

.PHONY: all deps test run run-menu bench fuzz clean

all: test

deps:
	@scripts/install-deps

# Sanitized build and every test; the exit status is the tests' status.
test: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Debug -DZX_SANITIZE=ON -DZX_TESTS=ON
	cmake --build $(BUILD) -j$(JOBS)
	scripts/with-xvfb ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# Release build, then the application in its runtime directory on the virtual
# camera; ARGS are its switches (make run ARGS=-JPN).
ARGS ?=
run: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DZX_TESTS=OFF
	cmake --build $(RELEASE) -j$(JOBS)
	scripts/run-app $(RELEASE) $(ARGS)

# Release build, then the disc menu on the sample disc.
run-menu: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DZX_TESTS=OFF
	cmake --build $(RELEASE) --target autodeck disc_files -j$(JOBS)
	scripts/run-menu $(RELEASE)

bench: deps
	cmake -S . -B $(BENCHBUILD) -DCMAKE_BUILD_TYPE=Release -DZX_TESTS=OFF -DZX_BENCH=ON
	cmake --build $(BENCHBUILD) -j$(JOBS)
	scripts/with-xvfb scripts/run-benchmarks $(BENCHBUILD)/bench

# libFuzzer targets; not part of `make test`. FUZZ_SECONDS bounds each target's run.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=Debug -DZX_TESTS=OFF -DZX_FUZZ=ON
	cmake --build $(FUZZBUILD) --target fuzzers -j$(JOBS)
	scripts/run-fuzzers $(FUZZBUILD)/fuzz $${FUZZ_SECONDS:-60}

clean:
	rm -rf $(BUILD) $(RELEASE) $(BENCHBUILD) $(FUZZBUILD)
