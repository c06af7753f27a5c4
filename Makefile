# The project's commands. `make run` and `make test` are the whole set-up on a fresh Debian machine.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
DEMO_DIR ?= demo
DEMO_PASSWORD ?= demo-2026

.PHONY: setup configure build run test bench test-sanitize clean

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Until the program window exists: creates the demo folder once and shows what it holds.
run: build
	@if [ ! -f $(DEMO_DIR)/LedgroD.abs ]; then \
	    echo "Creating the demo data folder $(DEMO_DIR)/ (password: $(DEMO_PASSWORD))"; \
	    $(BUILD_DIR)/bin/hadr-cli init $(DEMO_DIR) --password $(DEMO_PASSWORD) --sample 2000; \
	fi
	@echo "Demo store $(DEMO_DIR)/LedgroD.abs, password $(DEMO_PASSWORD). Its tables:"
	@HADR_PASSWORD=$(DEMO_PASSWORD) $(BUILD_DIR)/bin/hadr-cli tables $(DEMO_DIR)/LedgroD.abs

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@$(BUILD_DIR)/bin/hadr-bench
	@$(BUILD_DIR)/bin/hadr-bench-sqlcipher

test-sanitize: setup
	@cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHADR_SANITIZE=ON >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@cd build-sanitize && ctest --output-on-failure -j $(JOBS) --timeout 1200

clean:
	rm -rf $(BUILD_DIR) build-sanitize
