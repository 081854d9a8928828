# Sourced by the shell tests that drive a script among stand-ins: a scratch
# directory $work, removed on exit, and fail(), which shows what the script
# printed ($work/out) and what the stand-ins logged ($work/log).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "--- output:" >&2
    cat "$work/out" >&2
    echo "--- log:" >&2
    cat "$work/log" >&2 2>/dev/null || true
    exit 1
}
