# scripts/jobs.sh
# How many jobs the scripts' builds and test runs use, sourced by each of them: the builds take
# CMAKE_BUILD_PARALLEL_LEVEL and ctest takes CTEST_PARALLEL_LEVEL when they are set, else each
# takes the number of processors. Both are exported, so that a nested cmake or ctest agrees.
: "${CMAKE_BUILD_PARALLEL_LEVEL:=$(nproc)}"
: "${CTEST_PARALLEL_LEVEL:=$(nproc)}"
export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL
