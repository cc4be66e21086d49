# make run   installs what is missing, builds, starts keldor here with the bundled GREP.COM
# make test  installs what is missing, builds with gcc and with clang+ASan+UBSan, runs every test
#            and the checks (format, layering, a short fuzz run)

PACKAGES := cmake ninja-build g++ clang libclang-rt-14-dev clang-format libgtest-dev libgmock-dev \
            libncurses-dev libvectorscan-dev pkg-config tmux
BENCH_PACKAGES := ripgrep hyperfine linux-source-6.1 xz-utils time python3
JOBS := $(shell nproc)
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: all deps build run test test-gcc test-asan check fuzz bench clean tidy

all: build

deps:
	@missing=""; for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

run: build
	./build/bin/keldor ./build/bin/GREP.COM

test-gcc: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

test-asan: deps
	CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELDOR_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

check: deps
	tools/check_layers.sh
	tools/check_format.sh

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELDOR_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)
	tools/run_fuzzers.sh build-fuzz/fuzz 20

test: check test-gcc test-asan fuzz

bench: build
	@missing=""; for p in $(BENCH_PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi
	bench/run.sh

clean:
	rm -rf build build-asan build-fuzz

tidy: build
	git ls-files '*.cpp' | grep -v -E '^(tests|bench)/' | xargs -r clang-tidy -p build --quiet
