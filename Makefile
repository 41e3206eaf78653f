# Quick start: `make run` or `make test` on a fresh Debian machine.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

# Every Debian package the build, the tests and the application need.
DEPS := g++ clang-19 make cmake ninja-build ccache pkg-config \
        libgtest-dev libgmock-dev libbenchmark-dev \
        libgmp-dev libmpfr-dev libpcre2-dev musl-dev unicode-data \
        libclang-rt-19-dev libxml2-utils \
        librsvg2-dev libfontconfig-dev fonts-dejavu-core \
        libsdl2-dev libimgui-dev libstb-dev libgl-dev libglib2.0-dev fonts-dejavu-extra \
        xvfb xauth xdotool x11-utils imagemagick libgl1-mesa-dri

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps build test run bench clean sanitize clang fuzz-build fuzz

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

sanitize: deps
	@$(MAKE) --no-print-directory build BUILD=build-asan CMAKE_FLAGS="-DQN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# The libraries, tools and application under clang-19 with every warning an error; the tests and
# benchmarks add compile time but no code of their own that g++ does not already check. Its
# warnings come from the front end, so it compiles without optimisation or debug information.
clang: deps
	@$(MAKE) --no-print-directory build-clang/build.ninja BUILD=build-clang \
	  CMAKE_FLAGS="-DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19 -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
	  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g0 -DCMAKE_CXX_FLAGS_DEBUG=-g0"
	cmake --build build-clang -j $(JOBS) --target qn-cli qn-model-data qobrin-data-science-ml

# The libFuzzer targets under ASan and UBSan, each run FUZZ_SECONDS on its saved corpus in
# parallel; new inputs that add coverage and crashes go to build-fuzz/fuzz-out; a crash worth keeping
# is copied into fuzz/corpus/<target>/ as a regression input.
FUZZ_SECONDS ?= 600
FUZZ_TARGETS := compute_fuzz ask_fuzz json_fuzz formula_fuzz

fuzz-build: deps
	@$(MAKE) --no-print-directory build-fuzz/build.ninja BUILD=build-fuzz \
	  CMAKE_FLAGS="-DQN_FUZZ=ON -DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19"
	cmake --build build-fuzz -j $(JOBS) --target fuzz_all

fuzz: fuzz-build
	@fuzz/run.sh build-fuzz/bin $(FUZZ_SECONDS) build-fuzz/fuzz-out $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD) build-asan build-clang build-fuzz
