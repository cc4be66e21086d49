# make run      installs what is missing, builds keldor, siphonex and GREP.COM only, starts keldor
#               here with the bundled GREP.COM
# make test     installs what is missing, builds with gcc and with clang+ASan+UBSan (warnings are
#               errors), runs every test and the checks (format, layering, manual pages, the
#               Debian package, a short fuzz run)
# make install  PREFIX=/usr/local DESTDIR= : the programs, manual pages and README
# make deb      the Debian package in build-deb/
# make screenshots  the README's pictures in doc/, taken from keldor running in tmux

RUN_PACKAGES := cmake ninja-build g++ libgtest-dev libgmock-dev libncurses-dev libvectorscan-dev \
                pkg-config libxxhash-dev libarchive-dev libzstd-dev liblz4-dev
DEB_PACKAGES := $(RUN_PACKAGES) dpkg-dev file lintian tmux
# The archive tests make their fixtures with these tools (and skip a case when one is missing).
PACKAGES := $(DEB_PACKAGES) clang libclang-rt-14-dev clang-format mandoc strace time git python3 \
            zip p7zip-full cpio zstd lz4 bzip2 xz-utils
BENCH_PACKAGES := ripgrep hyperfine linux-source-6.1 xz-utils time python3 ugrep git
SCREENSHOT_PACKAGES := tmux ansilove python3
JOBS := $(shell nproc)
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)
PREFIX ?= /usr/local
DESTDIR ?=
PROGRAMS := keldor siphonex GREP.COM

# $(call install_missing,PACKAGES): apt-get update and install, only when something is missing.
define install_missing
	@missing=""; for p in $(1); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi
endef

.PHONY: all deps deps-run deps-deb configure build programs run test test-gcc test-asan check man-lint \
        deb package-test fuzz bench screenshots install clean tidy

all: build

deps-run:
	$(call install_missing,$(RUN_PACKAGES))

deps-deb:
	$(call install_missing,$(DEB_PACKAGES))

deps:
	$(call install_missing,$(PACKAGES))

# The build keeps whatever KELDOR_WERROR it was configured with: make test turns it on.
configure: deps-run
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

programs: configure
	cmake --build build -j $(JOBS) --target $(PROGRAMS)

build: configure
	cmake --build build -j $(JOBS)

run: programs
	./build/bin/keldor ./build/bin/GREP.COM

test-gcc: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELDOR_WERROR=ON
	cmake --build build -j $(JOBS)
	ctest --test-dir build --output-on-failure -j $(JOBS)

test-asan: deps
	CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DKELDOR_SANITIZE=ON -DKELDOR_WERROR=ON
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

check: deps man-lint
	tools/check_layers.sh
	tools/check_format.sh

# mandoc prints nothing for a clean page; any output (style notes and warnings too) fails.
man-lint: deps
	@out=$$(mandoc -Tlint doc/*.1 2>&1); \
	if [ -n "$$out" ]; then echo "$$out"; exit 1; fi; echo "manual pages: lint clean"

# Release build of the programs only, packaged with CPack; the package's dependencies come from
# dpkg-shlibdeps.
deb: deps-deb
	cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELDOR_TESTS=OFF
	cmake --build build-deb -j $(JOBS)
	cd build-deb && cpack -G DEB
	@ls build-deb/keldor_*.deb

package-test: deb
	tools/package_test.sh $$(ls -t build-deb/keldor_*.deb | head -1)
	lintian --fail-on error,warning $$(ls -t build-deb/keldor_*.deb | head -1)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKELDOR_FUZZ=ON -DKELDOR_WERROR=ON
	cmake --build build-fuzz -j $(JOBS)
	tools/run_fuzzers.sh build-fuzz/fuzz 20

test: check test-gcc test-asan package-test fuzz

bench: build
	$(call install_missing,$(BENCH_PACKAGES))
	bench/run.sh

screenshots: programs
	$(call install_missing,$(SCREENSHOT_PACKAGES))
	tools/screenshots.sh build/bin doc

install: programs
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

clean:
	rm -rf build build-asan build-fuzz build-deb

tidy: build
	git ls-files '*.cpp' | grep -v -E '^(tests|bench)/' | xargs -r clang-tidy -p build --quiet
