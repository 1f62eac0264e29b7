# Warnings are errors in our code wherever GCC compiles it (the Linux build and mingw-w64's); other
# compilers' warnings are shown. PLAINPANE_WERROR=OFF turns it off, to try another version of GCC.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    option(PLAINPANE_WERROR "Warnings are errors in our own code" ON)
endif()

# Settings shared by every target of our own: warnings on, and includes spelled from the
# repository root ("Simulator/Machine/Machine.h"), so a path says which layer it reaches into. A
# target of the program's code alone (PROGRAM: the engine, the demo, the main loops, the lab) sees
# from the root only Engine/, Demo/ and Lab/, through links in the build tree where the host makes
# them, so that it cannot include the simulator beyond the platform's headers.
set(PLAINPANE_PROGRAM_ROOT ${CMAKE_SOURCE_DIR})
if(NOT CMAKE_HOST_WIN32)
    set(PLAINPANE_PROGRAM_ROOT ${CMAKE_BINARY_DIR}/program-root)
    file(MAKE_DIRECTORY ${PLAINPANE_PROGRAM_ROOT})
    foreach(folder Engine Demo Lab)
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${PLAINPANE_PROGRAM_ROOT}/${folder} SYMBOLIC)
    endforeach()
endif()

function(plainpane_target target)
    cmake_parse_arguments(ARG "PROGRAM" "" "" ${ARGN})
    set(root ${CMAKE_SOURCE_DIR})
    if(ARG_PROGRAM)
        set(root ${PLAINPANE_PROGRAM_ROOT})
    endif()
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /permissive-)
        if(PLAINPANE_WERROR)
            target_compile_options(${target} PRIVATE /WX)
        endif()
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra)
        if(PLAINPANE_WERROR)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
