# Two commands set everything up on a fresh Debian machine:
#   make run    installs what is missing, builds and plays the game
#   make test   installs what is missing, builds and runs every test
JOBS ?= $(shell nproc)
BUILD ?= build
SAN_BUILD ?= build-sanitize
BENCH_BUILD ?= build-bench
CMAKE_FLAGS ?=
# ccache in preprocessor mode: its direct mode can reuse a stale object when a header that a
# __has_include test looks for appears later.
export CCACHE_NODIRECT := 1

.PHONY: run test test-sanitize bench build deps test-deps clean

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

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DMERGE_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b" --benchmark_min_time=0.2; done

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(BENCH_BUILD)

# The browser build (WebAssembly): a static site in build-web/site/, served on 127.0.0.1 for a
# person to try, and its test in headless Chromium as a phone.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
.PHONY: web serve-web test-web

web:
	@WEB_DIR=$(WEB_BUILD) JOBS=$(JOBS) bash scripts/build-web.sh

serve-web: web
	@echo "Serving $(WEB_BUILD)/site on http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops it)"
	@python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD)/site $(WEB_PORT)

test-web:
	@WEB_DIR=$(WEB_BUILD) JOBS=$(JOBS) bash scripts/build-web.sh --test
	@WEB_DIR=$(WEB_BUILD) bash scripts/test-web.sh
