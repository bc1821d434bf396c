# Where the test german_locale puts the locale it compiles.
set(LARKSPUR_TEST_LOCALES "${PROJECT_BINARY_DIR}/tests/locales")

# add_larkspur_test(name SOURCES file... [LIBRARIES lib...] [QT [X11]] [GERMAN_LOCALE])
#
# A test executable linked with the tests' support library. Without QT it is a GoogleTest
# executable, each TEST a CTest test of its own; with QT it is a Qt Test executable, one CTest
# test, run on Qt's offscreen platform so that widget tests need no display. With X11 as well it
# runs on the X platform instead, in a private X server of its own (no window manager), for what
# only a real X server shows (labelled "display", as every test that needs a display server). With GERMAN_LOCALE its tests run after the test german_locale
# (tests/support), which compiles a German locale once for the whole build, and find it through
# LARKSPUR_TEST_LOCALES (support/locale.h).
function(add_larkspur_test name)
  cmake_parse_arguments(arg "QT;X11;GERMAN_LOCALE" "" "SOURCES;LIBRARIES" ${ARGN})
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_larkspur_test(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} larkspur_test_support)
  if(arg_QT AND arg_X11)
    target_link_libraries(${name} PRIVATE Qt6::Test)
    add_test(NAME ${name}
      COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/lib/xsession.sh --no-wm -- $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" LABELS display)
  elseif(arg_QT)
    target_link_libraries(${name} PRIVATE Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
    if(arg_GERMAN_LOCALE)
      gtest_discover_tests(${name} PROPERTIES
        ENVIRONMENT "LARKSPUR_TEST_LOCALES=${LARKSPUR_TEST_LOCALES}"
        FIXTURES_REQUIRED german_locale)
    else()
      gtest_discover_tests(${name})
    endif()
    return()
  endif()
  if(arg_GERMAN_LOCALE)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
      "LARKSPUR_TEST_LOCALES=${LARKSPUR_TEST_LOCALES}")
    set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED german_locale)
  endif()
endfunction()
