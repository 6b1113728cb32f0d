# Runs the README's example that names the first measure column by its header, letter case
# aside: the summary is the one its number gives, byte for byte.
set(OPTIONS -d , -m "aile (mm)")
include(${CMAKE_CURRENT_LIST_DIR}/run_readme_sample.cmake)
