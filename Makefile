# Entry points; the real work is in CMake presets and the scripts under cmake/.
JOBS ?= $(shell nproc)
PRESETS := native win64 win32

.PHONY: test run dist deps build fuzz clean

test: build fuzz
	cmake/run-tests.sh

deps:
	cmake/install-deps.sh

build: deps
	@for p in $(PRESETS); do \
	  cmake --preset $$p >/dev/null && cmake --build --preset $$p -j $(JOBS) || exit 1; \
	done

# libFuzzer targets need clang; they live in a build tree of their own.
fuzz: deps
	cmake -S . -B build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVEX_FUZZ=ON -DTOVEX_BUILD_TESTS=OFF >/dev/null
	cmake --build build/fuzz -j $(JOBS)

run: deps
	cmake --preset win64 >/dev/null && cmake --build --preset win64 -j $(JOBS) --target Tovex
	cmake/run-windows-app.sh build/win64/frontend/Tovex.exe

dist: deps
	cmake --preset win32 >/dev/null && cmake --build --preset win32 -j $(JOBS)
	cmake --install build/win32 --prefix build/dist

clean:
	rm -rf build
