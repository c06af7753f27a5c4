# The project's commands. `make run` and `make test` are the whole set-up on a fresh Debian machine.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
DEMO_DIR ?= demo
DEMO_PASSWORD ?= demo-2026

.PHONY: setup configure build demo run screenshots test bench bench-scale test-sanitize fuzz format clean

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The demo data folder, made once by the installation step.
demo: build
	@if [ ! -f $(DEMO_DIR)/LedgroD.abs ]; then \
	    echo "Creating the demo data folder $(DEMO_DIR)/ (password: $(DEMO_PASSWORD))"; \
	    $(BUILD_DIR)/bin/hadr-cli init $(DEMO_DIR) --password $(DEMO_PASSWORD) --sample 2000; \
	fi

# Starts the program window with the demo folder as the program folder.
run: demo
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	    echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): run it under Xvfb with 'xvfb-run make run', or see 'make screenshots'."; \
	    exit 0; \
	fi; \
	echo "Starting hadr in $(DEMO_DIR)/; the password is $(DEMO_PASSWORD)"; \
	cd $(DEMO_DIR) && $(abspath $(BUILD_DIR))/bin/hadr

# Pictures of the program's windows on the demo data, taken under Xvfb, in $(BUILD_DIR)/screenshots/.
screenshots: demo
	@rm -rf $(BUILD_DIR)/screenshots
	@cd $(DEMO_DIR) && HADR_SCREENSHOT_PASSWORD=$(DEMO_PASSWORD) \
	    xvfb-run -a -s "-screen 0 1280x800x24" $(abspath $(BUILD_DIR))/bin/hadr-screenshots $(abspath $(BUILD_DIR))/screenshots

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@$(BUILD_DIR)/bin/hadr-bench startup
	@$(BUILD_DIR)/bin/hadr-bench-sqlcipher startup
	@$(BUILD_DIR)/bin/hadr-bench analysis
	@$(BUILD_DIR)/bin/hadr-bench views --n 100000 --grid-n 1000000 --keep $(BUILD_DIR)/bench-views
	@$(BUILD_DIR)/bin/hadr-bench records
	@$(BUILD_DIR)/bin/hadr-bench reports --n 100000 --keep $(BUILD_DIR)/bench-reports
	@$(BUILD_DIR)/bin/hadr-bench library
	@$(BUILD_DIR)/bin/hadr-bench admin
	@$(BUILD_DIR)/bin/hadr-bench
	@$(BUILD_DIR)/bin/hadr-bench-sqlcipher
	@$(BUILD_DIR)/bin/hadr-bench scale --n 10000 --n 100000

# The scale run: import, ordered export, filtered counts and check of one register at each size of
# SCALE_N, each step a process of its own timed with its peak memory, beside SQLite doing the same work.
# The 1,000,000-record size takes several minutes: make bench-scale SCALE_N="10000 100000" leaves it out.
SCALE_N ?= 10000 100000 1000000
bench-scale: build
	@$(BUILD_DIR)/bin/hadr-bench scale $(foreach n,$(SCALE_N),--n $(n))

test-sanitize: setup
	@cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHADR_SANITIZE=ON
	@cmake --build build-sanitize -j $(JOBS)
	@cd build-sanitize && ctest --output-on-failure -j $(JOBS) --timeout 1200

# Runs each libFuzzer target of fuzz/ for FUZZ_SECONDS, one after the other, on the engine built with
# clang-14 in build-fuzz. Each starts from its kept inputs (tests/fuzz/corpus/<target>/), grows a scratch
# corpus in build-fuzz/corpus/<target>/ and uses fuzz/<target>.dict where there is one; an input that
# crashes lands in tests/fuzz/crashes/<target>/, where make test replays it once it is kept.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= fuzz_filter fuzz_store_open fuzz_repair
fuzz: setup
	@CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHADR_FUZZ=ON
	@cmake --build build-fuzz -j $(JOBS) --target $(FUZZ_TARGETS)
	@for target in $(FUZZ_TARGETS); do \
	    mkdir -p build-fuzz/corpus/$$target tests/fuzz/crashes/$$target; \
	    echo "fuzz: $$target for $(FUZZ_SECONDS) s"; \
	    build-fuzz/bin/$$target build-fuzz/corpus/$$target tests/fuzz/corpus/$$target \
	        -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
	        -artifact_prefix=tests/fuzz/crashes/$$target/ \
	        $$(test -f fuzz/$$target.dict && echo -dict=fuzz/$$target.dict) || exit 1; \
	done

# Rewrites every C++ source of the project to .clang-format (make test checks it).
format: setup
	@clang-format -i $$(scripts/sources)

clean:
	rm -rf $(BUILD_DIR) build-sanitize build-fuzz

# The crash, I/O error and damage tests with every point tried: every write and flush (CRASH_SEEDS
# sweeps, each with other fates for unflushed sectors), more kills of a real import, every byte damaged.
CRASH_SEEDS ?= 3
.PHONY: test-crash
test-crash: build
	@cd $(BUILD_DIR) && HADR_CRASH_SWEEP=full HADR_CRASH_SEEDS=$(CRASH_SEEDS) HADR_DAMAGE_SWEEP=full \
	    ctest --output-on-failure -j $(JOBS) --timeout 3600 -R 'Crash|IoError|Damage'
