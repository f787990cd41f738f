# Filename search over a generated tree of 200,000 files, beside fdfind and find for the same question.
add_executable(filename_search_bench filename_search_bench.cpp)
target_link_libraries(filename_search_bench PRIVATE quorvel_launcher benchmark::benchmark)
# The tree is generated once and kept in the build folder between runs.
target_compile_definitions(filename_search_bench PRIVATE
  FILENAME_SEARCH_BENCH_TREE="${CMAKE_CURRENT_BINARY_DIR}/filename-search-tree")
