# make run   installs what is missing, builds, starts the program on the sample data folder.
# make test  installs what is missing, builds, runs every test (sanitizers on, fuzz targets included).
JOBS ?= $(shell nproc)
CTEST_JOBS ?= $(JOBS)

.PHONY: all deps build-release build-dev build-fuzz run test test-unit test-fuzz format format-check clean

all: build-release

deps:
	@./tools/setup-deps.sh

build-release: deps
	cmake --preset release >/dev/null
	cmake --build build/release -j $(JOBS)

build-dev: deps
	cmake --preset dev >/dev/null
	cmake --build build/dev -j $(JOBS)

build-fuzz: build-dev
	cmake --preset fuzz >/dev/null
	cmake --build build/fuzz -j $(JOBS)

run: build-release
	@cd build/release/bin && ./dextrel

test-unit: build-dev
	cd build/dev && ctest --output-on-failure -j $(CTEST_JOBS)

test-fuzz: build-fuzz
	cd build/fuzz && ctest --output-on-failure -j $(CTEST_JOBS)

test: test-unit test-fuzz

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf build
