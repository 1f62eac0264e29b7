# The Windows build (cmake/MingwToolchain.cmake here, MSVC on Windows itself): programs linked
# against the system's own libraries. CTest runs them through CMAKE_CROSSCOMPILING_EMULATOR, which
# the mingw-w64 toolchain sets to the Wine runner.
enable_testing()

# The conformance tables, against the Windows that runs them: Wine here.
include(Tests/Conformance/Sources.cmake)
# The tables use the engine's own pumping waits and clock.
add_executable(ConformanceTables ${ConformanceSources} Engine/Platform/Clock.cpp Engine/Platform/PumpingWait.cpp)
plainpane_target(ConformanceTables)
target_link_libraries(ConformanceTables PRIVATE winmm)
if(MINGW)
    # wWinMain as the entry, in a console program so that its lines reach the terminal under Wine.
    target_link_options(ConformanceTables PRIVATE -municode)
endif()
add_test(NAME conformance.wine COMMAND ConformanceTables)
set_tests_properties(conformance.wine PROPERTIES LABELS conformance TIMEOUT 300)

# ---- The ten programs and the lab's -------------------------------------------------------------

include(cmake/Sources.cmake)
include(cmake/Programs.cmake)

# The engine and the demo, compiled once with warnings as errors, then linked into every program.
list(TRANSFORM PLAINPANE_ENGINE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE EngineSources)
list(TRANSFORM PLAINPANE_DEMO_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE DemoSources)
add_library(Program OBJECT ${EngineSources} ${DemoSources})
add_library(ProgramPlatform INTERFACE)
target_compile_definitions(ProgramPlatform INTERFACE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
target_link_libraries(ProgramPlatform INTERFACE d3d12 dxgi dwmapi winmm d3dcompiler)
if(MINGW)
    # Debian's Direct3D 12 headers (with interface ids for __uuidof), built against mingw-w64's
    # older RPC headers; the shim folder puts the ids right after <d3d12.h>.
    target_include_directories(ProgramPlatform SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/cmake/WindowsHeaders
                               /usr/include/directx /usr/include/dxguids)
    target_compile_definitions(ProgramPlatform INTERFACE __REQUIRED_RPCNDR_H_VERSION__=475)
    target_link_options(ProgramPlatform INTERFACE -municode -mwindows)
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${PLAINPANE_NO_CONTRACTION_SOURCES} TARGET_DIRECTORY Program
                                PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
elseif(MSVC)
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${PLAINPANE_NO_CONTRACTION_SOURCES} TARGET_DIRECTORY Program
                                PROPERTIES COMPILE_OPTIONS /fp:precise)
endif()
set(PLAINPANE_WERROR ON)
plainpane_target(Program PROGRAM)
target_link_libraries(Program PUBLIC ProgramPlatform)

# Each main loop compiled once, for every program that links it, and what the lab's loops share.
set(AllPrograms ${PLAINPANE_PROGRAMS} ${PLAINPANE_LAB_PROGRAMS})
plainpane_loop_objects(ProgramPlatform "${AllPrograms}")

foreach(program IN LISTS AllPrograms)
    plainpane_program_loop(${program} loop)
    plainpane_loop_library(${loop} library)
    set(objects $<TARGET_OBJECTS:Program> $<TARGET_OBJECTS:${library}>)
    if(program IN_LIST PLAINPANE_LAB_PROGRAMS)
        list(APPEND objects $<TARGET_OBJECTS:Lab>)
    endif()
    add_executable(${program} WIN32 ${CMAKE_SOURCE_DIR}/${PLAINPANE_CONFIGURATION_SOURCE} ${objects})
    plainpane_target(${program})
    plainpane_program_constants(${program} ${program})
    target_link_libraries(${program} PRIVATE ProgramPlatform)
endforeach()
unset(PLAINPANE_WERROR)

# The shader source lies beside every program.
configure_file(Demo/shaders.hlsl ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/shaders.hlsl COPYONLY)

# Each program is a GUI-subsystem executable that exports NvOptimusEnablement.
if(MINGW)
    foreach(program IN LISTS AllPrograms)
        add_test(NAME ${program}.pe
                 COMMAND ${CMAKE_COMMAND} -DOBJDUMP=x86_64-w64-mingw32-objdump -DPROGRAM=$<TARGET_FILE:${program}>
                         -P ${CMAKE_SOURCE_DIR}/Tests/Programs/CheckExecutable.cmake)
        set_tests_properties(${program}.pe PROPERTIES LABELS windows)
    endforeach()
endif()

# The Windows build compiles exactly the engine and demo files that the simulator's build does.
add_test(NAME sources.windows
         COMMAND ${CMAKE_COMMAND} -DCOMPILE_COMMANDS=${CMAKE_BINARY_DIR}/compile_commands.json
                 -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/Tests/Programs/CheckSources.cmake)
set_tests_properties(sources.windows PROPERTIES LABELS windows)

# Under Wine, whose adapters do not report monitored fences, no adapter qualifies: the program
# starts, shows its window and ends with 2989 (173 in the 8 bits of a Unix exit status), the
# failed start-up that passes this test.
if(CMAKE_CROSSCOMPILING_EMULATOR)
    add_test(NAME Plainpane16.wine.ends-with-2989-without-an-adapter
             COMMAND ${CMAKE_COMMAND} -DRUNNER=${CMAKE_CROSSCOMPILING_EMULATOR} -DPROGRAM=$<TARGET_FILE:Plainpane16>
                     -DEXPECTED=173
                     "-DWHY=2989, the failed start-up's code, in the 8 bits of an exit status: Wine's adapters report no monitored fences, so none qualifies"
                     -P ${CMAKE_SOURCE_DIR}/Tests/Programs/ExpectExitCode.cmake)
    set_tests_properties(Plainpane16.wine.ends-with-2989-without-an-adapter PROPERTIES LABELS windows TIMEOUT 120
        WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ENVIRONMENT "PLAINPANE_WINE_TIMEOUT=60")
endif()
