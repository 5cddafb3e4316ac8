# Sourced from the project folder by the scripts that build in the main build folder: installs what
# is missing and configures the folder. Sets build_dir and jobs for the caller.
build_dir="${ZIREL_BUILD_DIR:-build}"
jobs="${ZIREL_JOBS:-$(nproc)}"

bash tools/setup.sh
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
