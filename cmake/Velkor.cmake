# Executables that load the driver libraries by bare name search their own directory first.
function(velkor_runpath_origin target)
    set_target_properties(${target} PROPERTIES
        BUILD_RPATH "\$ORIGIN"
        INSTALL_RPATH "\$ORIGIN"
        BUILD_WITH_INSTALL_RPATH OFF)
    target_link_options(${target} PRIVATE "LINKER:--enable-new-dtags")
endfunction()

# A GoogleTest program under tests/bin, beside the scripted test driver, run as one ctest test.
function(velkor_gtest name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELKOR_TEST_BIN_DIR})
    velkor_runpath_origin(${name})
    add_test(NAME ${name} COMMAND ${name})
endfunction()
