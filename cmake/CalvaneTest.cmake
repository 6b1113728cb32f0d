# calvane_add_test(name SOURCES a.cpp ... LIBS lib ... [LABELS label ...])
# One GoogleTest executable, warnings on, every test case registered with ctest.
include(GoogleTest)
function(calvane_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    calvane_warnings(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    # Tests must not depend on the machine's locale; LC_ALL overrides LANG and every LC_*. A
    # list here would split among the PROPERTIES pairs, so it is one variable, one label.
    # A cross-built test runs under the emulator: its cases are listed when ctest runs, not
    # at every build.
    if(CMAKE_CROSSCOMPILING)
        set(discovery DISCOVERY_MODE PRE_TEST)
    endif()
    # Parameterised cases are listed by the names their generators give, without the bytes of
    # their parameters (heap addresses among them), so that the list reads the same every time.
    # Some tables of cases build large inputs before the list is printed: on a busy build
    # machine that alone took more than a minute.
    gtest_discover_tests(${name} PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8"
                         LABELS "${ARG_LABELS}" DISCOVERY_TIMEOUT 600 ${discovery}
                         NO_PRETTY_VALUES NO_PRETTY_TYPES)
endfunction()
