# A GoogleTest program under tests/bin, beside the scripted test driver, run as one ctest test.
function(velkor_gtest name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELKOR_TEST_BIN_DIR})
    add_test(NAME ${name} COMMAND ${name})
endfunction()
