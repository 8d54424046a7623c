# Shared by the scripts: paths, setup-if-needed and the build.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# CMAKE_BUILD_PARALLEL_LEVEL caps the build jobs (a shared machine, a CI runner); else one per core.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || sysctl -n hw.ncpu 2>/dev/null || echo 2)}

# Never let a run on a development or CI machine reach the update server.
export KORVA_DISABLE_UPDATE_CHECKS="${KORVA_DISABLE_UPDATE_CHECKS:-1}"
# And should a check be asked for all the same, it asks a closed port on loopback.
export KORVA_UPDATE_MANIFEST_URL="${KORVA_UPDATE_MANIFEST_URL:-http://127.0.0.1:9/korva/pos/version.json}"
# The subnet scan probes loopback only (the simulator's 127.0.0.1), never this machine's subnets.
export KORVA_SCAN_PREFIXES="${KORVA_SCAN_PREFIXES-127.0.0}"

ensure_setup() {
    local missing=0
    command -v cmake >/dev/null 2>&1 || missing=1
    command -v ninja >/dev/null 2>&1 || missing=1
    [ -s "$root/third_party/material-icons/material-icons-round.woff2" ] || missing=1
    [ -s "$root/third_party/material-icons/material-icons-outlined.woff2" ] || missing=1
    if [ "$(uname -s)" = Linux ]; then
        for p in qt6-declarative-dev qt6-multimedia-dev qcoro-qt6-dev qtkeychain-qt6-dev xvfb fonts-inter \
            qml6-module-qtquick-controls pulseaudio pulseaudio-utils; do
            dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing=1
        done
    fi
    if [ "$missing" -eq 1 ]; then
        "$root/scripts/setup"
    fi
}

# clang++ and its libFuzzer runtime, for scripts/fuzz.
has_fuzz_toolchain() {
    command -v clang++ >/dev/null 2>&1 || return 1
    local resources
    resources=$(clang++ -print-resource-dir 2>/dev/null) || return 1
    compgen -G "$resources/lib/*/libclang_rt.fuzzer*.a" >/dev/null
}

ensure_fuzz_setup() {
    ensure_setup
    has_fuzz_toolchain || "$root/scripts/setup"
}

# build PRESET [TARGET...]
build() {
    local preset=$1
    shift
    if [ ! -f "$root/build/$preset/build.ninja" ]; then
        cmake --preset "$preset" -S "$root" >/dev/null
    fi
    cmake --build "$root/build/$preset" --parallel "$jobs" ${1:+--target "$@"}
}

app_binary() {
    local preset=$1
    if [ "$(uname -s)" = Darwin ]; then
        echo "$root/build/$preset/apps/korva_tv/Korva TV.app/Contents/MacOS/Korva TV"
    else
        echo "$root/build/$preset/apps/korva_tv/korva-tv"
    fi
}
