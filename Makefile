# The two commands of the README. Everything else lives in scripts/.
.PHONY: run panel test build fuzz dist

FUZZ_SECONDS ?= 60

run:
	@scripts/run-demo

# TolvanePanel.exe on the same demo prefix (headless: a screenshot, and where it is).
panel:
	@scripts/run-panel

test:
	@scripts/test

# Every libFuzzer target for FUZZ_SECONDS seconds: make fuzz FUZZ_SECONDS=600
fuzz:
	@FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz

build:
	@scripts/install-deps
	@cmake --preset windows >/dev/null && cmake --build --preset windows

# The release archives, SHA256SUMS and the winget manifests, in dist/.
dist:
	@scripts/dist
