# The two commands of a fresh machine: `make test` and `make demo`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build test sanitize fuzz demo clean update-expected bench

all: build

build:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

test: build
	ctest --preset release -j $(JOBS)

sanitize:
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# Fuzzes each target for FUZZ_SECONDS (clang with libFuzzer); the corpora
# are replayed by `make test` without clang.
FUZZ_SECONDS ?= 60
fuzz:
	cmake -S fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	cmake --build build/fuzz -j $(JOBS)
	sh fuzz/run.sh build/fuzz $(FUZZ_SECONDS)

demo: build
	@sh examples/demo.sh build/release

clean:
	rm -rf build

# Rewrites the expected files of every end-to-end station from a fresh run;
# review the diff before committing it.
update-expected: build
	@for c in tests/stations/*/; do UPDATE_EXPECTED=1 bash tests/run_station.sh build/release $$c; done

# The benchmark: the daily run on a generated 1 GB log against cat, wc -l and
# cp of it (bench/run tells its settings). A benchmark, not a test.
bench: build
	@python3 bench/run
