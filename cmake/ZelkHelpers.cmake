# Small helpers that keep each target's declaration to a few lines.

# The fuzz build instruments every target for libFuzzer's coverage and the sanitizers; only the
# harnesses (tests/fuzz) link libFuzzer itself. UBSan reports end the run like ASan ones.
if(ZELK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR
      "ZELK_FUZZ needs clang (libFuzzer is part of it), not ${CMAKE_CXX_COMPILER_ID}. Configure "
      "a build folder of its own with -DCMAKE_CXX_COMPILER=clang++, or run scripts/fuzz.sh.")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

function(zelk_apply_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ZELK_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# zelk_add_library(name SOURCES ... [INCLUDES dir...] [DEPENDS ...])
# The library's own folder (and the INCLUDES folders) are its only include folders, public to
# what links it. A project library may depend only on libraries before it in ZELK_LAYERS, so an
# upward dependency stops the configure and an upward #include does not compile.
function(zelk_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;INCLUDES;DEPENDS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zelk_add_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  list(FIND ZELK_LAYERS ${name} level)
  if(level LESS 0)
    message(FATAL_ERROR "zelk_add_library(${name}): add it to ZELK_LAYERS in the top CMakeLists")
  endif()
  foreach(dep IN LISTS ARG_DEPENDS)
    list(FIND ZELK_LAYERS ${dep} depLevel)
    if(depLevel GREATER_EQUAL level)
      message(FATAL_ERROR "zelk_add_library(${name}): ${dep} is not below ${name} in ZELK_LAYERS "
                          "(${ZELK_LAYERS}); a library may only link the layers under it")
    endif()
  endforeach()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(dir IN LISTS ARG_INCLUDES)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  endforeach()
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  zelk_apply_warnings(${name})
endfunction()

# Stops the configure on arguments a helper does not know (a misspelt GUI or DEPENDS would
# otherwise pass silently and change what is built or how it runs).
function(zelk_check_arguments helper name)
  if(ARGN)
    message(FATAL_ERROR "${helper}(${name}): unknown arguments: ${ARGN}")
  endif()
endfunction()

# Environment of a test run: GUI tests get the offscreen platform; any other test gets no
# platform and no display at all, so one that makes widgets without being marked GUI fails
# instead of quietly working on whatever the caller's environment offers.
function(zelk_test_environment test gui)
  if(gui)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
                 "QT_QPA_PLATFORM=unset:" "DISPLAY=unset:" "WAYLAND_DISPLAY=unset:")
  endif()
endfunction()

# zelk_add_test(name SOURCES ... [DEPENDS ...] [GUI | X11])
# GUI tests run on the offscreen platform; X11 tests on an X server of their own (Xvfb, no
# window manager), where other programs' windows can be seen and worked with xdotool. Every test process gets a settings store of its own
# in a fresh temporary folder and fails at once if it touches the machine-wide one
# (tests/common/storeguard.cpp).
function(zelk_add_test name)
  cmake_parse_arguments(ARG "GUI;X11" "" "SOURCES;DEPENDS" ${ARGN})
  zelk_check_arguments(zelk_add_test ${name} ${ARG_UNPARSED_ARGUMENTS})
  # A misspelt option after DEPENDS would be taken for a library.
  foreach(dependency IN LISTS ARG_DEPENDS)
    if(NOT TARGET ${dependency})
      message(FATAL_ERROR "zelk_add_test(${name}): DEPENDS ${dependency} is not a target")
    endif()
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test zelk_storeguard ${ARG_DEPENDS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  zelk_apply_warnings(${name})
  if(ARG_X11)
    add_test(NAME ${name}
             COMMAND xvfb-run -a -s "-screen 0 1024x768x24" $<TARGET_FILE:${name}>)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  else()
    add_test(NAME ${name} COMMAND ${name})
    zelk_test_environment(${name} "${ARG_GUI}")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 120)
endfunction()

# zelk_add_shell_test(name [SOURCES ...] [DEPENDS ...] [X11]): a GUI test on a demo store with the
# built components registered (tests/shell/shellfixture.h). It links the whole shell unless
# DEPENDS names the layer it tests.
function(zelk_add_shell_test name)
  cmake_parse_arguments(ARG "X11" "" "SOURCES;DEPENDS" ${ARGN})
  zelk_check_arguments(zelk_add_shell_test ${name} ${ARG_UNPARSED_ARGUMENTS})
  if(NOT ARG_SOURCES)
    set(ARG_SOURCES ${name}.cpp)
  endif()
  if(NOT ARG_DEPENDS)
    set(ARG_DEPENDS shell)
  endif()
  if(ARG_X11)
    set(platform X11)
  else()
    set(platform GUI)
  endif()
  zelk_add_test(${name} SOURCES ${ARG_SOURCES} DEPENDS ${ARG_DEPENDS} regfile ${platform})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/shell)
  target_compile_definitions(${name} PRIVATE
    SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    COMPONENTS_DIR="${PROJECT_BINARY_DIR}/components")
  add_dependencies(${name} zelk_components)
endfunction()
