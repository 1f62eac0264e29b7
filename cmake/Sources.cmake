# The program's source files, one list for every build: the simulator's and Windows' compile the
# very same files.
set(PLAINPANE_ENGINE_SOURCES
    Engine/Memory/Allocate.cpp
    Engine/Memory/Allocator.cpp
    Engine/Platform/Clock.cpp
    Engine/Platform/EntryPoint.cpp
    Engine/Platform/Lifecycle.cpp
    Engine/Platform/MainWindow.cpp
    Engine/Platform/PumpingWait.cpp
    Engine/Presentation/FrameLoop.cpp
    Engine/Presentation/Present.cpp
    Engine/Presentation/PresentScheduling.cpp
    Engine/Presentation/SwapChain.cpp
    Engine/Presentation/TimingModel.cpp
    Engine/Renderer/FrameRecording.cpp
    Engine/Renderer/Pipeline.cpp
    Engine/Renderer/Renderer.cpp
    Engine/Renderer/StaticResources.cpp
)
# The main loop is chosen per program: each program links exactly one file that defines Run, the
# ten this one (cmake/Programs.cmake names the loop of every other).
set(PLAINPANE_MAIN_LOOP_SOURCE Engine/Presentation/MainLoop.cpp)
set(PLAINPANE_DEMO_SOURCES
    Demo/Interpolation.cpp
    Demo/Simulation.cpp
)
# What the lab's loops share, linked into the lab's programs only.
set(PLAINPANE_LAB_SOURCES
    Lab/AdaptiveLead.cpp
    Lab/GpuWatch.cpp
    Lab/JitterMargin.cpp
    Lab/PeerFrame.cpp
    Lab/PresentedFrames.cpp
    Lab/RefreshLine.cpp
    Lab/SampleWait.cpp
    Lab/TimerGrid.cpp
)
# Compiled once per program, with that program's constants.
set(PLAINPANE_CONFIGURATION_SOURCE Demo/BuildConfiguration.cpp)
# The blend must round every operation on its own: no fused multiply-add.
set(PLAINPANE_NO_CONTRACTION_SOURCES Demo/Interpolation.cpp)

# The definitions of one program's constants.
function(plainpane_program_constants target program)
    include(${CMAKE_SOURCE_DIR}/cmake/Programs.cmake)
    # The ten have the frame-latency waitable object; a lab program says whether it has.
    set(waitable 1)
    if(DEFINED PLAINPANE_${program}_FRAME_LATENCY_WAITABLE)
        set(waitable ${PLAINPANE_${program}_FRAME_LATENCY_WAITABLE})
    endif()
    target_compile_definitions(${target} PRIVATE
        PLAINPANE_TICK_PERIOD_MS=${PLAINPANE_${program}_PERIOD}
        PLAINPANE_INTERPOLATION=${PLAINPANE_${program}_INTERPOLATION}
        PLAINPANE_FRAME_LATENCY_WAITABLE=${waitable})
endfunction()

# The main loop file of one program, relative to the source folder, in `out`.
function(plainpane_program_loop program out)
    include(${CMAKE_SOURCE_DIR}/cmake/Programs.cmake)
    if(DEFINED PLAINPANE_${program}_LOOP)
        set(${out} ${PLAINPANE_${program}_LOOP} PARENT_SCOPE)
    else()
        set(${out} ${PLAINPANE_MAIN_LOOP_SOURCE} PARENT_SCOPE)
    endif()
endfunction()

# The name of the object library that compiles a main loop file once for every program linking it.
function(plainpane_loop_library source out)
    get_filename_component(name ${source} NAME_WE)
    set(${out} MainLoopObjects${name} PARENT_SCOPE)
endfunction()

# Each main loop of `programs` compiled once, for every program that links it, and what the lab's
# loops share (library Lab), as object libraries on the platform's headers (`platform`).
function(plainpane_loop_objects platform programs)
    foreach(program IN LISTS programs)
        plainpane_program_loop(${program} loop)
        plainpane_loop_library(${loop} library)
        if(NOT TARGET ${library})
            add_library(${library} OBJECT ${CMAKE_SOURCE_DIR}/${loop})
            plainpane_target(${library} PROGRAM)
            target_link_libraries(${library} PUBLIC ${platform})
        endif()
    endforeach()
    list(TRANSFORM PLAINPANE_LAB_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
    add_library(Lab OBJECT ${sources})
    plainpane_target(Lab PROGRAM)
    target_link_libraries(Lab PUBLIC ${platform})
endfunction()
