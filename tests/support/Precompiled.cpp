// Only here to give the precompiled header of the C++ tests a target of its
// own (tests/CMakeLists.txt); it compiles nothing else.
