# Sourced from the project folder by the scripts that build in the main build folder: installs what
# is missing and configures the folder. Sets build_dir and jobs for the caller. Under CI (CI=true)
# any compiler warning fails the build.
build_dir="${ZIREL_BUILD_DIR:-build}"
jobs="${ZIREL_JOBS:-$(nproc)}"

werror=()
if [ "${CI:-}" = true ]; then werror=(-DZIREL_WERROR=ON); fi

bash tools/setup.sh
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${werror[@]}"
