# Quick start: `make run` or `make test` on a fresh Debian machine.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

# Every Debian package the build, the tests and the application need.
DEPS := g++ clang-19 lld make cmake ninja-build ccache pkg-config \
        libgtest-dev libgmock-dev libbenchmark-dev \
        libgmp-dev libmpfr-dev libpcre2-dev musl-dev unicode-data \
        libclang-rt-19-dev libxml2-utils \
        librsvg2-dev libfontconfig-dev fonts-dejavu-core \
        libsdl2-dev libimgui-dev libstb-dev libgl-dev libglib2.0-dev fonts-dejavu-extra \
        xvfb xauth xdotool x11-utils imagemagick libgl1-mesa-dri

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps build test run bench clean sanitize fuzz-build fuzz

deps:
	@missing=""; \
	for p in $(DEPS); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: deps
	@$(MAKE) --no-print-directory build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# make run ARGS="--theme light"
ARGS ?=
run: deps
	@$(MAKE) --no-print-directory build
	./$(BUILD)/bin/qobrin-data-science-ml $(ARGS)

bench: deps
	@$(MAKE) --no-print-directory build
	@for b in $(BUILD)/bin/*_bench; do echo "== $$b"; $$b; done

# The sanitizer build: clang-19 with every warning an error, AddressSanitizer and
# UndefinedBehaviorSanitizer, and coverage for the fuzz targets, which are built here too; every
# test runs under it, each test executable in a few shards.
SAN_FLAGS := -DQN_FUZZ=ON -DQN_TEST_SHARDS=8 -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19 -DCMAKE_COMPILE_WARNING_AS_ERROR=ON

sanitize: deps
	@$(MAKE) --no-print-directory build BUILD=build-asan CMAKE_FLAGS="$(SAN_FLAGS)"
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# The libFuzzer targets, each run FUZZ_SECONDS on its saved corpus in parallel; new inputs that
# add coverage and crashes go to build-asan/fuzz-out; a crash worth keeping is copied into
# fuzz/corpus/<target>/ as a regression input.
FUZZ_SECONDS ?= 600
FUZZ_TARGETS := compute_fuzz ask_fuzz json_fuzz formula_fuzz

fuzz-build: deps
	@$(MAKE) --no-print-directory build-asan/build.ninja BUILD=build-asan CMAKE_FLAGS="$(SAN_FLAGS)"
	cmake --build build-asan -j $(JOBS) --target fuzz_all

fuzz: fuzz-build
	@fuzz/run.sh build-asan/bin $(FUZZ_SECONDS) build-asan/fuzz-out $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD) build-asan
