# Thin wrapper over CMake. `make run` starts Velmora, `make test` runs every test.
BUILD ?= build
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
CMAKE_FLAGS ?=

# Another checkout of the project reuses the compiler cache; precompiled headers are cacheable.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_SLOPPINESS ?= pch_defines,time_macros,include_file_mtime,include_file_ctime

# RelWithDebInfo or Debug for a developer's build with debug information; a new build tree is
# otherwise a user's, without it. The tree keeps the type it was last given.
BUILD_TYPE ?=

# Each command installs the packages it needs (scripts/deps.sh) and builds only what it runs.
configure = cmake -S . -B $(BUILD) -G Ninja $(if $(BUILD_TYPE),-DCMAKE_BUILD_TYPE=$(BUILD_TYPE)) $(1) $(CMAKE_FLAGS) >/dev/null

.PHONY: all build run test bench fuzz clean

all: build

build:
	@scripts/deps.sh test
	@$(call configure,-DVELMORA_TESTS=ON)
	@cmake --build $(BUILD)

run:
	@scripts/deps.sh run
	@$(call configure)
	@cmake --build $(BUILD) --target velmora sample_collection
	@scripts/run.sh $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure --no-tests=error -j2

bench:
	@scripts/deps.sh bench
	@$(call configure,-DVELMORA_BENCH=ON)
	@cmake --build $(BUILD) --target benchmarks
	@scripts/bench.sh $(BUILD)

fuzz:
	@scripts/deps.sh fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD)
	@scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	@rm -rf $(BUILD) $(FUZZ_BUILD)
