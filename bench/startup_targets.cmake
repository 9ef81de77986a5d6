# Start-up to the first shown window: the status window against a minimal Qt 6 program
# (bench/startup.sh runs both side by side).
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(startup_window startup_window.cpp)
target_link_libraries(startup_window PRIVATE dazizud_window)
dazizud_warnings(startup_window)
add_executable(startup_minimal startup_minimal.cpp)
target_include_directories(startup_minimal PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(startup_minimal PRIVATE Qt6::Widgets)
dazizud_warnings(startup_minimal)
