# scripts/jobs.sh
# How many jobs the scripts' builds and test runs use, sourced by each of them: cmake --build
# reads CMAKE_BUILD_PARALLEL_LEVEL and ctest reads CTEST_PARALLEL_LEVEL, kept when they are set,
# else set to the number of processors, and exported so that every cmake and ctest agrees.
: "${CMAKE_BUILD_PARALLEL_LEVEL:=$(nproc)}"
: "${CTEST_PARALLEL_LEVEL:=$(nproc)}"
export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL
