# Sourced by the build and test scripts: the number of compile and test jobs, from JOBS
# (default: every core), so that a laptop or a two-core CI box can ask for fewer.
jobs=${JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "$(basename "$0"): JOBS must be a whole number of at least 1, got \"$jobs\"" >&2
    exit 2
fi
