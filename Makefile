# Entry points for newcomers and CI. Everything goes through CMake presets.
JOBS ?= $(shell nproc)
RUN_ARGS ?=

.PHONY: help deps build release run test bench format clean

help: ## list the targets
	@grep -hE '^[a-z]+:.*##' $(MAKEFILE_LIST) | sed 's/:.*## /\t/'

deps: ## install the missing Debian packages
	@scripts/install-deps.sh

build: deps ## debug build with sanitizers (preset dev)
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)

release: deps ## optimised build (preset release)
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

run: release ## build and start the game (headless with autoplay when there is no display)
	@scripts/run-game.sh build/release/drinkmix $(RUN_ARGS)

test: build ## build and run every test
	@ctest --preset dev -j $(JOBS)

bench: deps ## build and run the Google Benchmark suite
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS)
	@build/bench/bench/drinkmix_bench $(BENCH_ARGS)

format: ## format our sources with clang-format
	@find src tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean: ## remove the build trees
	@rm -rf build out

include fuzz/fuzz.mk
