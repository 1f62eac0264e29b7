# The conformance program's files, built for the simulator (Tests/Conformance/CMakeLists.txt) and
# for Windows (cmake/WindowsPrograms.cmake).
set(ConformanceSources
    ${CMAKE_SOURCE_DIR}/Tests/Conformance/Harness.cpp
    ${CMAKE_SOURCE_DIR}/Tests/Conformance/Main.cpp
    ${CMAKE_SOURCE_DIR}/Tests/Conformance/MinimizeCases.cpp
    ${CMAKE_SOURCE_DIR}/Tests/Conformance/QueueCases.cpp
    ${CMAKE_SOURCE_DIR}/Tests/Conformance/Record.cpp
    ${CMAKE_SOURCE_DIR}/Tests/Conformance/Sequence.cpp
    ${CMAKE_SOURCE_DIR}/Tests/Conformance/WaitCases.cpp
    ${CMAKE_SOURCE_DIR}/Tests/Conformance/WindowCases.cpp
)
