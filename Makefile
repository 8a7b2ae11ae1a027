# The two commands of a fresh machine: `make test` and `make demo`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build test debug sanitize fuzz reliability valgrind demo clean update-expected bench deb

all: build

build:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

test: build
	ctest --preset release -j $(JOBS)

# The build with assertions and debugging information, in build/debug.
debug:
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)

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

# The real program under strace: killed at, then failed at, every file
# system call on the station's files in turn (about two minutes each), then
# killed at every call between noting a posting and noting its program's end.
reliability: build
	bash tests/strace_runs.sh build/release crash
	bash tests/strace_runs.sh build/release fault
	bash tests/posting_kills.sh build/release

# The end-to-end stations and the bad-input table under valgrind's memcheck.
valgrind: build
	bash tests/valgrind_stations.sh build/release

demo: build
	@sh examples/demo.sh build/release

clean:
	rm -rf build

# Rewrites the expected files of every end-to-end station from a fresh run;
# review the diff before committing it.
update-expected: build
	@for c in tests/stations/*/; do UPDATE_EXPECTED=1 bash tests/run_station.sh build/release $$c; done

# The benchmark: the daily run on a generated 1 GB log against cat, wc -l and
# cp of it, then the binkd station's on a 1 GB binkd log, the qico station's
# on a 1 GB qico log and the binlog station's on a 1 GB binary session log,
# in binkd's layout and in Argus's (bench/run tells its settings). A
# benchmark, not a test.
bench: build
	@python3 bench/run
	@BENCH_STATION=examples/binkd-station BENCH_SMALL_LOG_MB=0 python3 bench/run
	@BENCH_STATION=examples/qico-station BENCH_SMALL_LOG_MB=0 python3 bench/run
	@BENCH_STATION=examples/binlog-station BENCH_SMALL_LOG_MB=0 python3 bench/run
	@BENCH_STATION=examples/binlog-station BENCH_BINLOG_WRITER=argus BENCH_SMALL_LOG_MB=0 python3 bench/run

# The release's version, as --version, the Debian package and the zip spell it.
VERSION := $(shell sed -n 's/.*kReleaseVersion = "\([^"]*\)".*/\1/p' common/messages.h)

# The Debian package, build/deb/quorvik_$(VERSION)_<arch>.deb: both programs
# built with Debian's hardening flags (PIE, full RELRO, stack protector,
# _FORTIFY_SOURCE) and stripped, with the compressed manual pages, the
# changelog made from CHANGELOG.md, the copyright file and the example station.
DEB_DIR := build/deb
DEB_FLAGS := DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
deb:
	cmake -S . -B $(DEB_DIR) -DCMAKE_BUILD_TYPE=None -DQUORVIK_WERROR=ON -DQUORVIK_TESTS=OFF \
	  -DQUORVIK_PACKAGE=ON "-DCMAKE_CXX_FLAGS=$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$$($(DEB_FLAGS) LDFLAGS)" >/dev/null
	cmake --build $(DEB_DIR) -j $(JOBS)
	rm -f $(DEB_DIR)/quorvik_*.deb
	cd $(DEB_DIR) && cpack -G DEB >/dev/null
	@ls $(DEB_DIR)/quorvik_$(VERSION)_*.deb

# Windows: both programs cross-compiled with MinGW-w64, each one static .exe;
# their tests run under Wine; the zip an operator unpacks on the station.
# The mingw preset builds in $(WINDOWS_DIR).
WINDOWS_DIR := build/windows
WINDOWS_CONFIGURE := cmake --preset mingw
DIST := quorvik-$(VERSION)-windows

.PHONY: windows test-windows dist

windows:
	$(WINDOWS_CONFIGURE) >/dev/null
	cmake --build --preset mingw -j $(JOBS) --target quorvik qv_u

test-windows:
	$(WINDOWS_CONFIGURE) >/dev/null
	cmake --build --preset mingw -j $(JOBS)
	bash tests/run_windows.sh $(WINDOWS_DIR)

# The zip holds the programs, the example stations (T-Mail's, binkd's,
# the binary session log's and qico's, CR LF already), and the
# README.txt for Windows operators, the references and manual pages as text
# with CR LF line ends. The zip brings no echo-mail program, so its station
# has the hpt settings of docs/posting.md with posting off, and copies with
# the command interpreter's copy.
MAILER_STATIONS = binkd-station binlog-station qico-station
dist: windows
	rm -rf $(WINDOWS_DIR)/$(DIST) $(WINDOWS_DIR)/$(DIST).zip
	mkdir -p $(WINDOWS_DIR)/$(DIST)
	cp $(WINDOWS_DIR)/quorvik.exe $(WINDOWS_DIR)/qv_u.exe $(WINDOWS_DIR)/$(DIST)/
	for station in station $(MAILER_STATIONS); do \
	  mkdir -p $(WINDOWS_DIR)/$(DIST)/$$station && cp -R examples/$$station/. $(WINDOWS_DIR)/$(DIST)/$$station/ || exit 1; \
	done
	for station in station $(MAILER_STATIONS); do \
	  bash packaging/posting_recipe.sh apply hpt-settings-windows $(WINDOWS_DIR)/$(DIST)/$$station/Quorvik.ini && \
	  sed -i -e 's|^Post_Statistics: .*\r$$|; This copy does not post: the zip holds no echo-mail program. Set Yes once\r\n; hpt.exe of husky is in C:\\husky (README.txt beside quorvik.exe).\r\nPost_Statistics: No\r|' \
	    $(WINDOWS_DIR)/$(DIST)/$$station/Quorvik.ini && \
	  sed -i -e 's|^\(@ExecuteProgram(#COMSPEC,/C \)cp \([^)]*\))|\1copy \2 >nul)|' $(WINDOWS_DIR)/$(DIST)/$$station/quorvik.tpl || exit 1; \
	done
	bash packaging/posting_recipe.sh show hpt-settings-windows | sed 's/^/  /' > $(WINDOWS_DIR)/hpt-settings.txt
	sed -e 's/@VERSION@/$(VERSION)/g' -e '/^@HPT_SETTINGS@$$/{r $(WINDOWS_DIR)/hpt-settings.txt' -e 'd}' \
	  packaging/windows/README.txt > $(WINDOWS_DIR)/$(DIST)/README.txt
	cp docs/posting.md docs/export.md docs/settings.md docs/templates.md docs/running.md CHANGELOG.md $(WINDOWS_DIR)/$(DIST)/
	cp LICENSE $(WINDOWS_DIR)/$(DIST)/LICENSE.txt
	for page in quorvik qv_u; do \
	  if command -v man >/dev/null; then MANWIDTH=80 man -l -E ascii docs/$$page.1; \
	  else nroff -man -Tascii docs/$$page.1; fi | col -bx > $(WINDOWS_DIR)/$(DIST)/$$page.txt; \
	done
	cd $(WINDOWS_DIR) && zip -qr $(DIST).zip $(DIST)/quorvik.exe $(DIST)/qv_u.exe $(DIST)/station \
	    $(addprefix $(DIST)/,$(MAILER_STATIONS)) \
	    -x $(DIST)/station/README.txt $(addprefix $(DIST)/,$(addsuffix /README.md,$(MAILER_STATIONS))) \
	  && zip -ql $(DIST).zip $(DIST)/*.md $(DIST)/*.txt $(DIST)/station/README.txt \
	    $(addprefix $(DIST)/,$(addsuffix /README.md,$(MAILER_STATIONS)))
	@echo "$(WINDOWS_DIR)/$(DIST).zip"
