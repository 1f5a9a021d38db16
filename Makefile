# The two commands of the README. Everything else lives in scripts/.
.PHONY: run test build

run:
	@scripts/run-demo

test:
	@scripts/test

build:
	@scripts/install-deps
	@cmake --preset windows >/dev/null && cmake --build --preset windows
