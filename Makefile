# Two commands set everything up on a fresh Debian machine:
#   make run    installs what is missing, builds and plays the game
#   make test   installs what is missing, builds and runs every test
JOBS ?= $(shell nproc)
BUILD ?= build
SAN_BUILD ?= build-sanitize
CLANG_BUILD ?= build-clang
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
FUZZ_TARGETS := $(patsubst fuzz/%.cpp,%,$(wildcard fuzz/fuzz_*.cpp))
CMAKE_FLAGS ?=

.PHONY: run test test-sanitize test-tsan test-clang bench build deps test-deps clean screenshots
.PHONY: fuzz fuzz-smoke fuzz-deps
.PHONY: soak

deps:
	@bash scripts/install-deps.sh

test-deps:
	@bash scripts/install-deps.sh --test

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run-game.sh $(BUILD)/merge-game $(ARGS)

test: test-deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize: test-deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMERGE_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# ThreadSanitizer: the window's file writer and the local services' threads.
TSAN_BUILD ?= build-tsan
test-tsan: test-deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERGE_TSAN=ON $(CMAKE_FLAGS)
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/scripts/tsan.supp" ctest --output-on-failure -j $(JOBS)

# The simulator's soak on the sanitizer build: whole games by the bots (the fickle one restarts
# and leaves for the menu in the middle of cascades and flights), every settled move's
# board and save checked, leaks reported at exit (run after test-sanitize).
SOAK_GAMES ?= 300
soak:
	$(SAN_BUILD)/merge-game --simulate --soak --games $(SOAK_GAMES) --seed 1 --jobs $(JOBS) --level easy
	$(SAN_BUILD)/merge-game --simulate --soak --games $$(($(SOAK_GAMES) / 3)) --seed 5000 --jobs $(JOBS) --bot random --ads fail
	$(SAN_BUILD)/merge-game --simulate --soak --games $$(($(SOAK_GAMES) / 3)) --seed 9000 --jobs $(JOBS) --bot fickle
	$(SAN_BUILD)/merge-game --simulate --soak --games $$(($(SOAK_GAMES) / 6)) --seed 12000 --jobs $(JOBS) --bot fickle --ads none

# The same suite built with clang (and libstdc++): the browser build and the fuzzers use clang, so
# the shared code must build with both compilers.
test-clang:
	@bash scripts/install-deps.sh --test --clang
	cmake -S . -B $(CLANG_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	cd $(CLANG_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DMERGE_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b" --benchmark_min_time=0.2; done

# The gallery of every screen in docs/screens/ (software renderer, no window needed).
screenshots: build
	@bash scripts/screenshots.sh $(BUILD)

# The fuzz targets (clang, libFuzzer, ASan and UBSan): make fuzz builds them; run one for as long
# as you like with build-fuzz/fuzz_profile fuzz/corpus/profile. make fuzz-smoke runs each briefly.
fuzz-deps:
	@bash scripts/install-deps.sh --fuzz

fuzz: fuzz-deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DMERGE_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)

fuzz-smoke: fuzz
	@bash scripts/fuzz-smoke.sh $(FUZZ_BUILD) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(TSAN_BUILD) $(CLANG_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)

# The browser build (WebAssembly): a static site in build-web/site/, served on 127.0.0.1 for a
# person to try, and its test in headless Chromium as a phone.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
.PHONY: web serve-web test-web

web:
	@WEB_DIR=$(WEB_BUILD) JOBS=$(JOBS) bash scripts/build-web.sh

serve-web: web
	@python3 scripts/serve-web.py $(WEB_BUILD)/site $(WEB_PORT)

test-web:
	@WEB_DIR=$(WEB_BUILD) JOBS=$(JOBS) bash scripts/build-web.sh --test
	@WEB_DIR=$(WEB_BUILD) bash scripts/test-web.sh
