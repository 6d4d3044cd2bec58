# Ravlin5: two entry points.
#   make test  installs what is missing, builds, and runs every test
#   make run   installs what is missing, builds, and starts the program
#   make panelsim  builds the controller emulator (build/tools/panelsim/panelsim)
#   make fuzz  builds the fuzz targets (clang, in build-fuzz) and runs each
#              for FUZZ_SECONDS (default 60), FUZZ_JOBS (default 6) at once

BUILD_DIR ?= build
JOBS ?= $(shell nproc)
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 6

.PHONY: test run fuzz deps configure build panelsim

deps:
	@bash scripts/install-deps.sh

# The Qt widgets and their tests are built whenever Qt 6 Widgets is installed
# (checked after the dependencies are in place).
configure: deps
	@ui=$$(pkg-config --exists Qt6Widgets 2>/dev/null && echo ON || echo OFF); \
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRVL_SANITIZE=ON -DRVL_BUILD_UI=$$ui >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

run: deps
	@if [ ! -f app/CMakeLists.txt ]; then echo "The application window is not part of this build yet; 'make test' builds and tests the core."; exit 1; fi
	@cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRVL_SANITIZE=OFF -DRVL_BUILD_UI=ON >/dev/null
	@cmake --build build-run -j $(JOBS) --target ravlin5
	@./build-run/app/ravlin5 $(ARGS)

fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DRVL_BUILD_FUZZ=ON -DRVL_BUILD_TESTS=OFF -DRVL_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS)
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) bash fuzz/run_fuzz.sh $(FUZZ_BUILD_DIR)

panelsim: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target panelsim
