# `make fuzz`: the libFuzzer harnesses, built with clang (installed only for this target) and run for
# FUZZ_SECONDS each (default 120), a few at a time on cores 0-7.
FUZZ_SECONDS ?= 120

.PHONY: fuzz

fuzz: ## build the fuzz harnesses with clang and run each for FUZZ_SECONDS (default 120)
	@scripts/install-deps.sh --fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/run-fuzzers.sh build/fuzz $(FUZZ_SECONDS)
