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

# zelk_add_test(name SOURCES ... [DEPENDS ...] [GUI])
# GUI tests run on the offscreen platform.
function(zelk_add_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_DEPENDS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  zelk_apply_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 120)
endfunction()

# zelk_add_shell_test(name [SOURCES ...] [DEPENDS ...]): a GUI test on a demo store with the
# built components registered (tests/shell/shellfixture.h). It links the whole shell unless
# DEPENDS names the layer it tests.
function(zelk_add_shell_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(NOT ARG_SOURCES)
    set(ARG_SOURCES ${name}.cpp)
  endif()
  if(NOT ARG_DEPENDS)
    set(ARG_DEPENDS shell)
  endif()
  zelk_add_test(${name} SOURCES ${ARG_SOURCES} DEPENDS ${ARG_DEPENDS} regfile GUI)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/shell)
  target_compile_definitions(${name} PRIVATE
    SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    COMPONENTS_DIR="${PROJECT_BINARY_DIR}/components")
  add_dependencies(${name} zelk_components)
endfunction()
