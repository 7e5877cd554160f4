# Brimholt: `make run` starts the game in a window, `make test` runs the whole suite.
BUILD ?= build
WEB_BUILD ?= build-web
JOBS ?= $(shell nproc)

.PHONY: run test bench build bootstrap soak sanitize fuzz format clean install uninstall package screenshots web web-serve

bootstrap:
	@scripts/bootstrap

$(BUILD)/CMakeCache.txt: | bootstrap
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: bootstrap $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Without a display the game itself says how to run it instead.
run: build
	@$(BUILD)/brimholt

# The suite twice: each test alone through ctest, then the tests that share one process all
# in it, in an order of their own (a failing order runs again with --gtest_random_seed=N).
# The first pass notes the tests that start a process of their own (a child game, a virtual
# display, a shell command; tests/test_hooks.cpp): they share nothing with the tests around
# them, so the shuffled pass leaves them out.
test: build web
	rm -f $(BUILD)/own_process_tests.txt
	cd $(BUILD) && BRIMHOLT_WEB_BUILD=$(abspath $(WEB_BUILD)) SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
	  BRIMHOLT_OWN_PROCESS_TESTS=$(abspath $(BUILD))/own_process_tests.txt ctest --output-on-failure -j $(JOBS)
	@cd $(BUILD) && seed=$$(( $$(date +%s) % 99999 + 1 )) && \
	  own=$$(sort -u own_process_tests.txt 2>/dev/null | paste -sd: -) && \
	  echo "one process, shuffled with --gtest_random_seed=$$seed (without the $$(echo "$$own" | tr ':' '\n' | grep -c .) tests that start processes)" && \
	  if BRIMHOLT_WEB_BUILD=$(abspath $(WEB_BUILD)) SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
	       ./brimholt_tests --gtest_filter="-$$own" --gtest_shuffle --gtest_random_seed=$$seed --gtest_brief=1 >one_process.log 2>&1; then \
	    grep '^\[  PASSED' one_process.log; \
	  else grep -E 'FAILED|Failure' -A8 one_process.log | head -200; exit 1; fi

bench: build
	@SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(BUILD)/brimholt_bench --benchmark_min_time=0.2 2>/dev/null | grep '^bench ' || \
	  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(BUILD)/brimholt_bench

# Installs the game under PREFIX (staged under DESTDIR when set): the program in games/ under
# /usr and /usr/local, in bin/ under any other prefix ($$HOME/.local/bin for a user), its files
# in share/games/brimholt, the menu entry, icons, metainfo, manual page and docs.
# `make uninstall` takes back every file the last install put in place and the empty folders
# it made.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	cmake -DBRIMHOLT_BUILD_DIR=$(abspath $(BUILD)) -P packaging/uninstall.cmake

# The Debian packages brimholt, brimholt-data and brimholt-dbgsym, in $(BUILD)/deb/: built by
# dpkg-buildpackage from a clean copy of the tree with Debian's build flags and hardening,
# dated by the last commit (SOURCE_DATE_EPOCH), so the same tree gives the same .deb files.
package: bootstrap
	@scripts/build-deb $(BUILD)/deb $(JOBS)

# The three pictures the metainfo names (main menu, village select, village 1 in play), taken
# by the game itself into $(BUILD)/screenshots/.
screenshots: build
	cmake --build $(BUILD) --target screenshots

# The browser build (also built by `make test`, whose suite tests it in Chromium).
web: build
	@scripts/web-build $(WEB_BUILD) $(BUILD) $(JOBS)

web-serve: web
	@scripts/web-serve $(WEB_BUILD) $(or $(PORT),8000)

# Not part of `make test`:
soak: bootstrap
	scripts/soak

sanitize: bootstrap
	scripts/sanitize

fuzz: bootstrap
	scripts/fuzz

# Reformats every tracked C++ file (clang-format 14); CI refuses a file this would change.
format: bootstrap
	scripts/format

clean:
	rm -rf $(BUILD) $(WEB_BUILD)
